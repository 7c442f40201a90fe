#!/bin/sh
# The program maps at start none of the libraries that only its modules need (the audio
# stack with its network library, Qt Charts, the book containers, XML and PDF): ldd lists every
# library loaded with the program, directly or through another.
# Argument: the program.
set -u
loaded=$(ldd "$1") || { echo "ldd $1 failed"; exit 1; }
status=0
for lib in libQt6Multimedia libQt6Network libpulse libQt6Charts libQt6OpenGL libxml2 libzip \
    libcrypto libpoppler; do
    case "$loaded" in *"$lib"*) echo "FAIL: the program loads $lib at start"; status=1 ;; esac
done
[ $status -eq 0 ] && echo "the program loads no library of its modules at start"
exit $status
