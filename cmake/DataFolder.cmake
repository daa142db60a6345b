# Fill <build>/Data with links to the system's FFmpeg and SDL libraries, the
# names the program opens at run time. Each is looked up in the library
# folder pkg-config gives for its package, so any architecture's layout works.
set(VESTREL_RUNTIME_LIBS
  libavutil.so.57:libavutil libswresample.so.4:libswresample libswscale.so.6:libswscale
  libavcodec.so.59:libavcodec libavformat.so.59:libavformat libavfilter.so.8:libavfilter
  libSDL2-2.0.so.0:sdl2)
file(MAKE_DIRECTORY ${VESTREL_DATA_DIR})
foreach(entry IN LISTS VESTREL_RUNTIME_LIBS)
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 lib)
  list(GET entry 1 package)
  pkg_get_variable(VESTREL_LIBDIR_${package} ${package} libdir)
  if(NOT VESTREL_LIBDIR_${package})
    message(FATAL_ERROR "pkg-config gives no library folder for ${package}")
  endif()
  find_file(VESTREL_LIB_${lib} ${lib} PATHS ${VESTREL_LIBDIR_${package}} NO_DEFAULT_PATH)
  if(NOT VESTREL_LIB_${lib})
    message(FATAL_ERROR "run-time library ${lib} not found in ${VESTREL_LIBDIR_${package}}")
  endif()
  file(CREATE_LINK ${VESTREL_LIB_${lib}} ${VESTREL_DATA_DIR}/${lib} SYMBOLIC)
endforeach()
