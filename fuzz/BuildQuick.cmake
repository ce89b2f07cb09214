# Configures and builds the fuzz targets on their own, with clang, for the quick CTest run.
# Called as: cmake -DSRC=... -DBIN=... -DCC=... -DCXX=... -DGENERATOR=... -DASSETS=... -P BuildQuick.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SRC} -B ${BIN} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=RelWithDebInfo
          -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX} -DQUORRIN_ASSETS_DIR=${ASSETS}
  RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "fuzz: configuring ${BIN} failed")
endif()
file(GLOB seeds LIST_DIRECTORIES true ${SRC}/corpus/*)
foreach(seed ${seeds})
  get_filename_component(name ${seed} NAME)
  file(MAKE_DIRECTORY ${BIN}/corpus/${name})
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BIN} -j 4 RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "fuzz: building the fuzz targets failed")
endif()
