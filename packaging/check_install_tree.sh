#!/bin/sh
# Installs the build into a scratch prefix and checks what a desktop looks for there.
# Arguments: build directory, scratch prefix, application id.
set -u
build="$1" prefix="$2" id="$3"
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "cmake --install failed"; exit 1; }

status=0
fail() { echo "FAIL: $*"; status=1; }

for f in bin/vornalet \
    lib/vornalet/vornalet_sound.so lib/vornalet/vornalet_books.so \
    lib/vornalet/vornalet_charts.so \
    "share/applications/$id.desktop" \
    "share/metainfo/$id.metainfo.xml" \
    "share/icons/hicolor/48x48/apps/$id.png" \
    "share/icons/hicolor/128x128/apps/$id.png" \
    "share/icons/hicolor/256x256/apps/$id.png" \
    "share/icons/hicolor/scalable/apps/$id.svg"; do
    [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/bin/vornalet" ] || fail "bin/vornalet is not executable"

# Each module has beside it the size and checksum the program checks before loading it.
for m in vornalet_sound vornalet_books vornalet_charts; do
    module="$prefix/lib/vornalet/$m.so"
    [ -f "$module" ] || continue
    expected="$(stat -c %s "$module") $(sha256sum "$module" | cut -d' ' -f1)"
    [ "$(cat "$module.sum" 2>/dev/null)" = "$expected" ] ||
        fail "lib/vornalet/$m.so.sum does not describe the installed module"
done

# Each bitmap icon has the size of the folder it is in.
for size in 48 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$icon" ] || continue
    file "$icon" | grep -q "PNG image data, $size x $size" ||
        fail "icon of ${size}x${size} is $(file -b "$icon")"
done

desktop="$prefix/share/applications/$id.desktop"
if [ -f "$desktop" ]; then
    out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
    [ -z "$out" ] || fail "desktop-file-validate: $out"
    grep -q "^Icon=$id\$" "$desktop" || fail "the menu entry names another icon"
    # The program, plain text, FictionBook (plain and zipped), EPUB, DOCX, ODT, HTML and PDF
    # are associated, and every type named is one the shared MIME database knows.
    types=$(sed -n 's/^MimeType=//p' "$desktop")
    for t in text/plain application/x-fictionbook+xml application/x-zip-compressed-fb2 \
        application/epub+zip application/vnd.openxmlformats-officedocument.wordprocessingml.document \
        application/vnd.oasis.opendocument.text text/html application/pdf; do
        case ";$types" in *";$t;"*) ;; *) fail "no association with $t" ;; esac
    done
    for t in $(echo "$types" | tr ';' ' '); do
        [ -f "/usr/share/mime/$t.xml" ] || fail "MIME type unknown to shared-mime-info: $t"
    done
fi
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
if [ -f "$metainfo" ]; then
    out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
fi
[ $status -eq 0 ] && echo "installed tree is complete and valid"
exit $status
