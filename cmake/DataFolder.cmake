# Fill <build>/Data with links to the system's FFmpeg and SDL libraries, the
# names the program opens at run time.
set(VESTREL_RUNTIME_LIBS
  libavutil.so.57 libswresample.so.4 libswscale.so.6
  libavcodec.so.59 libavformat.so.59 libavfilter.so.8
  libSDL2-2.0.so.0)
file(MAKE_DIRECTORY ${VESTREL_DATA_DIR})
foreach(lib IN LISTS VESTREL_RUNTIME_LIBS)
  find_file(VESTREL_LIB_${lib} ${lib} PATHS /usr/lib/x86_64-linux-gnu /usr/lib /usr/local/lib NO_DEFAULT_PATH)
  if(NOT VESTREL_LIB_${lib})
    message(FATAL_ERROR "run-time library ${lib} not found")
  endif()
  file(CREATE_LINK ${VESTREL_LIB_${lib}} ${VESTREL_DATA_DIR}/${lib} SYMBOLIC)
endforeach()
