# Says whether the real-world sample files are there for the tests that read
# them (the folder the build was configured with, or KELMAR_FIXTURES_DIR as
# the tests themselves look). Run by ctest: cmake -DFIXTURES=<folder> -P this.
if(NOT "$ENV{KELMAR_FIXTURES_DIR}" STREQUAL "")
  set(FIXTURES "$ENV{KELMAR_FIXTURES_DIR}")
endif()
if(IS_DIRECTORY "${FIXTURES}")
  message("real-world fixtures: ${FIXTURES}")
else()
  message("real-world fixtures: ${FIXTURES} is absent, so the tests that read them are left out "
          "(put the samples there or set KELMAR_FIXTURES_DIR)")
endif()
