# Cross builds: CLI11 and nlohmann-json are header-only, but their host packages live in
# /usr/include beside the host's C library headers. Copy just their folders into the build tree and
# give them the targets their packages would define.
set(QUELM_HEADER_ONLY_ROOT ${CMAKE_BINARY_DIR}/header-only/include)
foreach(dir ${QUELM_HEADER_ONLY_DIRS})
  if(NOT IS_DIRECTORY ${dir})
    message(FATAL_ERROR "Header folder ${dir} is missing (scripts/setup installs it)")
  endif()
  file(COPY ${dir} DESTINATION ${QUELM_HEADER_ONLY_ROOT})
endforeach()

add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${QUELM_HEADER_ONLY_ROOT})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                      INTERFACE_INCLUDE_DIRECTORIES ${QUELM_HEADER_ONLY_ROOT})
