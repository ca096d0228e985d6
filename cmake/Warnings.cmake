# Warnings on for our own targets; new warnings are faults to mend.
function(vetrel2_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
endfunction()
