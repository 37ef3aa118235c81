#pragma once

#include <string>
#include <thread>

#include "kit/font.h"

namespace kit {

// Finds a program's fonts through the system's font service, which starts
// getting ready on a thread of its own as soon as this is made: made before
// the window, the service reads its configuration while the window opens,
// and the first font is found that much sooner.
class FontService {
  public:
    FontService();
    ~FontService();
    FontService(const FontService&) = delete;
    FontService& operator=(const FontService&) = delete;

    // Font::find, once the service is ready.
    Font find(const std::string& family, bool bold, int size);

  private:
    void wait();

    std::thread preparing_;
};

}  // namespace kit
