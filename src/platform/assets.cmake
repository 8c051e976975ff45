# The data files and the title sequence (platform layer: machine and graphics
# library only) and start-up (screens: it reaches the rules and the toolkit).
target_sources(vargolex_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/assets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/title.cpp
)
target_sources(vargolex_screens PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/startup.cpp
)
