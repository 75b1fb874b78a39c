# pb_page_aligned_sections(target): the module's sections lie at page-aligned places in its file.
# Wine then maps them from the file, and only the pages a start touches become resident; with the
# linker's default 512-byte alignment it reads every section whole into memory, debugging
# sections included (the program's 1.9 MB and the engine's 0.7 MB at every start). Windows maps
# either layout the same way. For the modules every start loads: the program, the engine and
# the text libraries.
function(pb_page_aligned_sections target)
  target_link_options(${target} PRIVATE -Wl,--file-alignment,4096)
endfunction()
