#!/usr/bin/env bash
# vesparo-render's bash and zsh completions and its manual page, against the program's own --help:
# each completion offers exactly the options --help lists, the choices of the options that take
# one, and files of the kind each option takes; the manual page lists every option too and reads
# as a page. bash's completion function is called as bash calls it; zsh's is driven in an
# interactive zsh on a pseudo-terminal, a tab typed after each line.
#
# shell_completion.sh BIN_DIR SOURCE_DIR BUILD_DIR WORK_DIR
# Exit status 77 (skipped) when zsh or man is not installed, 1 (failed) when so under CI=true.
set -euo pipefail
bin=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
build=$(cd "$3" && pwd)
work=$4
source "$(dirname "$0")/../support/missing_tool.sh"
need zsh zsh
need man man-db
fail() { echo "FAIL: $*"; exit 1; }
bash_file=$source_dir/tools/vesparo-render/shell/vesparo-render.bash
zsh_folder=$source_dir/tools/vesparo-render/shell

rm -rf "$work" && mkdir -p "$work/files/sub" && cd "$work/files"
touch a.json b.txt c.srt d.mp4 e.csv

# Every option --help lists, long and short, one a line.
"$bin/vesparo-render" --help | sed -nE 's/^  (-[a-zA-Z],)?(--[a-z-]+).*/\1\n\2/p' | tr -d , | sed '/^$/d' | sort >help.txt
[ "$(wc -l <help.txt)" -gt 20 ] || fail "read too few options from --help: $(cat help.txt)"

# complete_bash LINE: what bash's completion offers for the last word of LINE, sorted, on one line.
# bash splits "--option=value" at the "=" into three words.
complete_bash() {
  bash -c 'source "$1"; read -ra COMP_WORDS <<<"${2//=/ = }"; [[ $2 == *" " || $2 == *= ]] && COMP_WORDS+=("")
    [[ $2 == *= ]] && { unset "COMP_WORDS[${#COMP_WORDS[@]}-1]"; }
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _vesparo_render 2>/dev/null; printf "%s\n" "${COMPREPLY[@]}" | sort | xargs' \
    _ "$bash_file" "$1"
}
# complete_zsh LINE: the line as zsh's completion leaves it after a tab (the space it adds after a
# completed word is taken away again by the next key, so it is not seen here). The line is printed
# between two markers typed apart, so that zsh's echo of the typing does not match.
complete_zsh() {
  zsh -f -c '
    zmodload zsh/zpty
    zpty -b z "zsh -f -i"
    zpty -w z "PS1=\"> \"; fpath=($1 \$fpath); autoload -U compinit; compinit -u -D; print READY"
    zpty -r z out "*READY*"
    zpty -n -w z "$2"$'"'"'\t'"'"'
    sleep 0.3
    zpty -n -w z $'"'"'\C-aprint -r -- "@""@\C-e@""@"\n'"'"'
    zpty -r z out "*@@*@@*"
    out=${out#*@@}
    print -r -- "${out%%@@*}"
    zpty -d z' _ "$zsh_folder" "$1"
}

# The options each completion offers, against --help's.
complete_bash "vesparo-render -" | tr ' ' '\n' | sort >bash-options.txt
diff help.txt bash-options.txt >/dev/null ||
  fail "bash completes other options than --help lists (< --help, > bash): $(diff help.txt bash-options.txt | grep '^[<>]' | xargs)"
# zsh's: the option names of the option lines its completion hands _arguments.
zsh -f -c '_arguments() { shift 2; printf "%s\n" "$@"; }; source "$1"' _ "$zsh_folder/_vesparo-render" |
  sed -E 's/^\([^)]*\)//; s/^\*//' | sed -nE 's/^(-[-a-z]+)[=+]?(\[.*)?$/\1/p; s/^(-[-a-z]+)[=+]?\[.*/\1/p' | sort -u >zsh-options.txt
diff help.txt zsh-options.txt >/dev/null ||
  fail "zsh completes other options than --help lists (< --help, > zsh): $(diff help.txt zsh-options.txt | grep '^[<>]' | xargs)"
echo "both completions offer the $(wc -l <help.txt) options of --help"

# bash: LINE | what is offered.
while IFS='|' read -r line offered; do
  got=$(complete_bash "$line")
  [ "$got" = "$offered" ] || fail "bash completes \"$line\" as \"$got\", expected \"$offered\""
done <<'CASES'
vesparo-render --cod|--codec
vesparo-render --codec |h264 h265 prores vp9
vesparo-render --codec=pr|prores
vesparo-render --quality s|standard
vesparo-render --preset very|veryfast veryslow
vesparo-render |a.json sub
vesparo-render --subtitles |c.srt sub
vesparo-render --over d|d.mp4
vesparo-render --data |e.csv sub
vesparo-render --style b|
vesparo-render --at |
CASES
echo "bash completes options, choices and files of each kind"

# zsh: LINE | the line after a tab.
while IFS='|' read -r line completed; do
  got=$(complete_zsh "$line")
  [ "$got" = "$completed" ] || fail "zsh completes \"$line\" as \"$got\", expected \"$completed\""
done <<'CASES'
vesparo-render --cod|vesparo-render --codec
vesparo-render --codec pr|vesparo-render --codec prores
vesparo-render --codec=pr|vesparo-render --codec=prores
vesparo-render --quality s|vesparo-render --quality standard
vesparo-render a|vesparo-render a.json
vesparo-render b|vesparo-render b
vesparo-render --subtitles c|vesparo-render --subtitles c.srt
vesparo-render --over d|vesparo-render --over d.mp4
CASES
echo "zsh completes options, choices and files of each kind"

# The manual page: made from --help, so every option is in it; it reads as a page with its sections.
page=$build/man/vesparo-render.1.gz
[ -f "$page" ] || fail "the build made no $page"
MANWIDTH=100 man -l "$page" 2>man-warnings.txt | col -b >man.txt
[ ! -s man-warnings.txt ] || fail "man warns about the page: $(cat man-warnings.txt)"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES FILES "SEE ALSO"; do
  grep -q "^$section" man.txt || fail "the manual page has no $section section"
done
while read -r option; do
  grep -q -- "$option" man.txt || fail "the manual page does not name $option"
done <help.txt
grep -q "vesparo-render 0.1.0\|vesparo-render $("$bin/vesparo-render" --version | cut -d' ' -f2)" man.txt ||
  fail "the manual page does not carry the program's version"
echo "the manual page has its sections and every option"
