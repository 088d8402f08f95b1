# shellcheck shell=bash
# Sourced by the editor tests (in_kdenlive.sh, in_shotcut_project.sh): the project a user builds in
# the editor, and the checks of what the editor saved and rendered. The work folder is the current
# one; the frames are compared with vesparo-render's ($bin) of the same title.
#
#   write_title_project            project/under.png, a 1920 × 1080 picture, and project/title.json,
#                                  a two-second title over it at 25 frames a second
#   saved_vesparo_filter FILE      prints the saved project's frei0r.vesparo filter element
#   expect_filter_properties FILTER PROPERTY...
#                                  fails unless the filter's text holds every PROPERTY as written
#   expect_frames_of_vesparo_render RENDERER
#                                  render/%04d.png, the title's 50 frames as RENDERER (its name in the
#                                  messages) wrote them, must hold a title over the picture and be
#                                  vesparo-render's frames byte for byte

ff() { ffmpeg -hide_banner -nostdin -loglevel error -y "$@"; }

write_title_project() {
  ff -f lavfi -i testsrc2=size=1920x1080:rate=25 -frames:v 1 -pix_fmt rgba project/under.png
  cat >project/title.json <<'TITLE'
{
  "text": {"lines": ["Opening night", "at the Riverside"], "size": 96, "bold": true,
           "outline": {"color": "#000000"}, "align": "left", "margin": [16, 8]},
  "effect": {"name": "slide-in-left", "duration": 2.0},
  "frame": {"size": [1920, 1080], "rate": 25},
  "start": "lower-third",
  "plate": {"envelope": "fade", "gradient": "fade-right", "color": "#102040", "alpha": 180},
  "background": {"image": "under.png"}
}
TITLE
}

saved_vesparo_filter() {
  sed -n '/<filter [^>]*>/{:a;N;/<\/filter>/!ba;/frei0r.vesparo/p}' "$1"
}

expect_filter_properties() {
  local filter=$1 property
  shift
  for property in "$@"; do
    grep -qF "$property" <<<"$filter" || fail "the saved filter lacks $property: $filter"
  done
}

expect_frames_of_vesparo_render() {
  local renderer=$1 frame_bytes
  "$bin/vesparo-render" project/title.json -o expected/%04d.png --quiet
  ff -i render/%04d.png -f rawvideo -pix_fmt rgba rendered.raw
  ff -start_number 0 -i expected/%04d.png -f rawvideo -pix_fmt rgba expected.raw
  ff -i project/under.png -f rawvideo -pix_fmt rgba under.raw
  # The effect's first frame is the picture alone; its middle one holds the title.
  frame_bytes=$(stat -c %s under.raw)
  cmp -s <(tail -c +$((25 * frame_bytes + 1)) rendered.raw | head -c "$frame_bytes") under.raw &&
    fail "$renderer drew no title"
  if ! cmp rendered.raw expected.raw >compare.txt; then
    ff -f rawvideo -pix_fmt rgba -s 1920x1080 -i rendered.raw -f rawvideo -pix_fmt rgba -s 1920x1080 -i expected.raw \
      -lavfi psnr -f null - 2>psnr.txt || true
    fail "$renderer's frames are not vesparo-render's: $(cat compare.txt) $(grep -o 'average:[^ ]*' psnr.txt)"
  fi
}
