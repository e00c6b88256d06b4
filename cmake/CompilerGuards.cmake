# Warnings for every target of ours. Qt's and GoogleTest's headers come in as
# system headers, so only our own code is held to them. The CI build turns
# them into errors (KALVESTA_WERROR=ON, see .ci/run) so that the tree stays
# clean; a local build only shows them.
option(KALVESTA_WERROR "Treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra)
if(KALVESTA_WERROR)
    add_compile_options(-Werror)
endif()
