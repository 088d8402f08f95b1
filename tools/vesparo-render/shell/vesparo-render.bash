# bash completion for vesparo-render: its options, the values of those that take a choice, and file
# names of the kind each option takes (title files for the title itself).
_vesparo_render() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  # --option=value: bash splits the word at "=".
  if [[ $cur == = ]]; then
    cur=
  elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  local files=()
  case $prev in
    -o | --output | --report) mapfile -t COMPREPLY < <(compgen -f -- "$cur"); return ;;
    --component) files=(DLL dll) ;;
    --ffmpeg | --ffprobe) mapfile -t COMPREPLY < <(compgen -c -- "$cur"); return ;;
    --over) files=(mp4 mkv mov webm avi mxf m4v mpg ts) ;;
    --subtitles) files=(srt vtt ass ssa) ;;
    --style) files=(json) ;;
    --data | --batch) files=(csv jsonl) ;;
    --merge-reports) files=(jsonl) ;;
    --codec) mapfile -t COMPREPLY < <(compgen -W "h264 h265 vp9 prores" -- "$cur"); return ;;
    --quality) mapfile -t COMPREPLY < <(compgen -W "proxy lt standard hq" -- "$cur"); return ;;
    --preset)
      mapfile -t COMPREPLY < <(compgen -W "ultrafast superfast veryfast faster fast medium slow slower veryslow
        realtime good best" -- "$cur")
      return ;;
    --at | --sheet | --sheet-by-effect | --sheet-cell-width | --start | --graphics-white | --row | --crf | --port | --jobs | \
      --shard | --threads | --segment | --join-segments | \
      --subtitle-charset)
      COMPREPLY=()
      return ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "-h --help --version -o --output --component --at --sheet --sheet-by-effect
      --sheet-cell-width --ffmpeg --ffprobe --over --start --graphics-white --subtitles --style --data --row --subtitle-charset
      --list-cues --codec --crf --quality --preset --transparent --strict -q --quiet --serve --port --batch --jobs
      --shard --report --merge-reports --threads --segment --join-segments" -- "$cur")
    return
  fi
  [ ${#files[@]} -eq 0 ] && files=(json)
  # Folders, and the files whose name ends in one of the kinds.
  local pattern
  pattern="!*.@($(IFS='|'; echo "${files[*]}"))"
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -d -- "$cur"; shopt -s extglob; compgen -f -X "$pattern" -- "$cur")
}
complete -F _vesparo_render vesparo-render
