# Warnings for every target of ours. Qt's and GoogleTest's headers come in as
# system headers, so only our own code is held to them. The CI build turns
# them into errors (KALVESTA_WERROR=ON, see .ci/run) so that the tree stays
# clean; a local build only shows them.
option(KALVESTA_WERROR "Treat compiler warnings as errors" OFF)
# Left out: -Wmissing-field-initializers. Every member of our structs has a
# default, and `VideoEntry{path}` leaving the rest at them is meant; GCC 12
# warns even about designated initializers that name only some members.
add_compile_options(-Wall -Wextra -Wno-missing-field-initializers)
if(KALVESTA_WERROR)
    add_compile_options(-Werror)
endif()
