# Warnings and sanitizers for the project's own targets (not for the asset tool,
# whose speed matters more than its checks).
function(quorrin_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # Invariant asserts (engine/core/Assert.h) run in debug and sanitizer builds.
  if(QUORRIN_SANITIZE)
    target_compile_definitions(${target} PRIVATE QUORRIN_ASSERTS=1)
  else()
    target_compile_definitions(${target} PRIVATE $<$<CONFIG:Debug>:QUORRIN_ASSERTS=1>)
  endif()
  if(QUORRIN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(QUORRIN_TSAN)
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  endif()
  if(QUORRIN_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# Collects the sources of a folder tree so that adding a file needs no list edit.
function(quorrin_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  set(${out} ${found} PARENT_SCOPE)
endfunction()
