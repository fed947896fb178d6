# The program's icon, drawn by our own tool at every size a desktop asks for, into build/icons:
# hicolor/<size>x<size>/apps/vorlax.png, a review sheet icon_sheet.png, and the window icon's
# bytes (WindowIcon.inc) that both programs compile in.
set(ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(ICON_SIZES 16 32 48 64 128 256)
add_executable(make_icons tools/make_icons.cpp tools/images/Icon.cpp tools/images/Canvas.cpp)
target_link_libraries(make_icons PRIVATE vorlax_platform)
set(ICON_FILES ${ICON_DIR}/WindowIcon.inc ${ICON_DIR}/icon_sheet.png)
foreach(size ${ICON_SIZES})
  list(APPEND ICON_FILES ${ICON_DIR}/hicolor/${size}x${size}/apps/vorlax.png)
endforeach()
add_custom_command(OUTPUT ${ICON_FILES}
  COMMAND make_icons ${ICON_DIR}
  DEPENDS make_icons
  COMMENT "Drawing the icons")
add_custom_target(icons ALL DEPENDS ${ICON_FILES})
