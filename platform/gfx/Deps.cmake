# Picture decoders the loader calls directly: giflib for every GIF frame,
# OpenJPEG for JPEG 2000.
pkg_check_modules(OPENJP2 REQUIRED IMPORTED_TARGET libopenjp2)
find_path(GIF_INCLUDE_DIR gif_lib.h REQUIRED)
find_library(GIF_LIBRARY gif REQUIRED)
target_include_directories(vestrel_gfx PRIVATE ${GIF_INCLUDE_DIR})
target_link_libraries(vestrel_gfx PUBLIC PkgConfig::OPENJP2 ${GIF_LIBRARY})
