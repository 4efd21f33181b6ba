# Counting the passes over a resolution list (see ListPasses.h): the counter's source and the
# linker's --wrap of the two functions that make a pass, for `target`.
function(vantorix_count_list_passes target)
    target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests/Source/CheckThisOut/ListPasses.cpp")
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests/Source/CheckThisOut")
    target_link_options(${target} PRIVATE
        "LINKER:--wrap=_ZN8Vantorix21revalidateResolutionsEv"
        "LINKER:--wrap=_ZN8Vantorix16buildDefaultListEv")
endfunction()
