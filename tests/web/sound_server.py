"""A PulseAudio of the checks' own, playing into a null sink, for browsers
that give a page no running audio without a sound server (Firefox leaves its
AudioContext suspended, its resume() never settling)."""
import contextlib
import os
import subprocess
import tempfile
import time


@contextlib.contextmanager
def sound_server():
    """Yields the environment a browser needs to reach it (PULSE_SERVER)."""
    with tempfile.TemporaryDirectory() as home:
        socket = os.path.join(home, "native")
        # A user's server even as root (--system would want a pulse user and
        # the system's bus); its home, runtime folder and socket are ours, so
        # it meets no other server on the machine.
        env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=home, XDG_CONFIG_HOME=home)
        env.pop("PULSE_SERVER", None)
        server = subprocess.Popen(
            ["pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1", "--use-pid-file=no",
             "--disable-shm=yes", "--log-target=stderr", "--log-level=error",
             f"--load=module-native-protocol-unix socket={socket} auth-anonymous=1",
             "--load=module-null-sink"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            end = time.monotonic() + 10
            while not os.path.exists(socket) and time.monotonic() < end and \
                    server.poll() is None:
                time.sleep(0.05)
            if not os.path.exists(socket):
                raise SystemExit("sound_server: pulseaudio did not start")
            yield {"PULSE_SERVER": f"unix:{socket}"}
        finally:
            server.terminate()
            try:
                server.wait(10)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()
