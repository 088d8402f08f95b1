# The fuzz targets' seeds that are made from examples/ (sourced by scripts/test and scripts/fuzz-rates).

# example_seeds TARGET FOLDER: writes into FOLDER the seeds that TARGET takes from examples/, made
# afresh at every run so that they follow the examples: every title file as it is for
# fuzz_title_file; the track and the subtitles behind the byte that chooses their reader (0 track,
# 1 SRT) for fuzz_title_track.
example_seeds() {
  local target=$1 folder=$2
  case $target in
    fuzz_title_file) cp examples/*.json "$folder/" ;;
    fuzz_title_track)
      { printf '\x00'; cat examples/track.json; } >"$folder/track.json"
      { printf '\x01'; cat examples/subtitles.srt; } >"$folder/subtitles.srt"
      ;;
  esac
}
