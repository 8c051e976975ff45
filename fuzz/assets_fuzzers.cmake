# The data-file loaders of the asset engineer.
foreach(kind images palette title logo)
  vargolex_add_fuzzer(assets_${kind}_fuzz SOURCE assets_${kind}_fuzz.cpp LIBS vargolex_screens)
endforeach()
