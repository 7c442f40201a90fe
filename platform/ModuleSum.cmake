# Records a module's size and SHA-256 in "<module>.sum" beside it, so the program can tell a
# cut or damaged module before it loads it (platform/ModuleCheck.h). Run after the module
# is linked and again after it is installed (an installed module may have been stripped):
#   cmake -DMODULE=<module file> -P ModuleSum.cmake
file(SIZE "${MODULE}" size)
file(SHA256 "${MODULE}" sum)
file(WRITE "${MODULE}.sum" "${size} ${sum}\n")
