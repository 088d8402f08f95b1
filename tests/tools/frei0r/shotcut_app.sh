# Sourced by the Shotcut tests: make_shotcut_app APP SOURCE_DIR makes a copy of Debian's Shotcut in
# APP whose share/shotcut links Debian's files and holds our filter panel, since Shotcut reads filter
# panels only from its own folder (bin/../share/shotcut/qml/filters).
make_shotcut_app() {
  local app=$1 source=$2 shared entry
  shared=$(dirname "$(command -v shotcut)")/../share/shotcut
  mkdir -p "$app/bin" "$app/share/shotcut/qml/filters"
  cp "$(command -v shotcut)" "$app/bin/"
  for entry in "$shared"/*; do [ "$(basename "$entry")" = qml ] || ln -s "$entry" "$app/share/shotcut/"; done
  for entry in "$shared"/qml/*; do [ "$(basename "$entry")" = filters ] || ln -s "$entry" "$app/share/shotcut/qml/"; done
  for entry in "$shared"/qml/filters/*; do ln -s "$entry" "$app/share/shotcut/qml/filters/"; done
  cp -r "$source/tools/frei0r/shotcut/vesparo_title" "$app/share/shotcut/qml/filters/"
}
