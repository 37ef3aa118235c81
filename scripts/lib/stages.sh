# The stage timer of the commands that run in stages (scripts/test.sh,
# scripts/cross.sh): each stage's time and the total go to the end of the
# output, where a CI log shows them, also when a stage fails.
#
#   stages_start NAME    starts the clock; NAME starts each line of the times
#   stage LABEL          the stage run since the last one (or the start) ends
#
# At exit the times are printed, a failed run's unfinished stage as "stopped".

stages_start() {
  stages_name="$1"
  stages_begun=$SECONDS
  stage_begun=$SECONDS
  stages=()
  trap 'stages_report $?' EXIT
}

stage() {
  stages+=("$1 $((SECONDS - stage_begun)) s")
  stage_begun=$SECONDS
}

stages_report() {
  [ "$1" -eq 0 ] || stage stopped
  local line
  for line in ${stages[@]+"${stages[@]}"}; do echo "$stages_name: $line"; done
  echo "$stages_name: $((SECONDS - stages_begun)) s in all"
}
