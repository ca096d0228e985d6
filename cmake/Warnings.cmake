# Warnings on for our own targets, and treated as errors there: the build has none, and a
# new one fails it at once. Third-party code is never built with these flags.
option(VETREL2_WERROR "Treat warnings in our own targets as errors" ON)

function(vetrel2_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
  if(VETREL2_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
