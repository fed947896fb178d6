# Our data tools and the Data/ folder they assemble beside the executables. Every picture, font
# and map is made here from our own sources at build time.
set(DATA_DIR ${CMAKE_BINARY_DIR}/Data)
set(DATA_OUTPUTS "")

# Fonts: DejaVu Sans and DejaVu Sans Bold rasterised at 9 px into Data/Fonts.vtd; also the
# (empty) graphics archive Data/Gfx.vtd that start-up opens.
if(EXISTS ${CMAKE_SOURCE_DIR}/tools/make_fonts.cpp)
  add_executable(make_fonts tools/make_fonts.cpp)
  target_link_libraries(make_fonts PRIVATE vorlax_platform PkgConfig::FREETYPE)
  add_custom_command(OUTPUT ${DATA_DIR}/Fonts.vtd ${DATA_DIR}/Gfx.vtd
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DATA_DIR}
    COMMAND make_fonts ${DATA_DIR}/Fonts.vtd ${DATA_DIR}/Gfx.vtd
    DEPENDS make_fonts
    COMMENT "Rasterising the fonts")
  list(APPEND DATA_OUTPUTS ${DATA_DIR}/Fonts.vtd)
endif()

# Images: the 63 TGA pictures of Data/Gfx and a contact sheet for people to review.
if(EXISTS ${CMAKE_SOURCE_DIR}/tools/make_images.cpp)
  file(GLOB MAKE_IMAGES_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/images/*.cpp)
  add_executable(make_images tools/make_images.cpp ${MAKE_IMAGES_SRC})
  target_link_libraries(make_images PRIVATE vorlax_platform)
  add_custom_command(OUTPUT ${DATA_DIR}/Gfx/Soldier.tga ${CMAKE_BINARY_DIR}/contact_sheet.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DATA_DIR}/Gfx
    COMMAND make_images ${DATA_DIR}/Gfx ${CMAKE_BINARY_DIR}/contact_sheet.png
    DEPENDS make_images
    COMMENT "Drawing the images")
  list(APPEND DATA_OUTPUTS ${DATA_DIR}/Gfx/Soldier.tga)
endif()

# Maps: text maps of assets/maps converted into binary map files.
if(EXISTS ${CMAKE_SOURCE_DIR}/tools/make_maps.cpp)
  add_executable(make_maps tools/make_maps.cpp)
  target_link_libraries(make_maps PRIVATE vorlax_world)
  file(GLOB MAP_TEXTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/maps/*.txt)
  foreach(txt ${MAP_TEXTS})
    get_filename_component(name ${txt} NAME_WE)
    add_custom_command(OUTPUT ${DATA_DIR}/Maps/${name}.map
      COMMAND ${CMAKE_COMMAND} -E make_directory ${DATA_DIR}/Maps
      COMMAND make_maps ${txt} ${DATA_DIR}/Maps/${name}.map
      DEPENDS make_maps ${txt}
      COMMENT "Building map ${name}")
    list(APPEND DATA_OUTPUTS ${DATA_DIR}/Maps/${name}.map)
  endforeach()
endif()

# Bot profiles.
file(GLOB BOT_TEXTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/bots/*.txt)
foreach(txt ${BOT_TEXTS})
  get_filename_component(name ${txt} NAME)
  add_custom_command(OUTPUT ${DATA_DIR}/Bots/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${txt} ${DATA_DIR}/Bots/${name}
    DEPENDS ${txt})
  list(APPEND DATA_OUTPUTS ${DATA_DIR}/Bots/${name})
endforeach()

# The default options file is copied once; later builds keep what setup wrote.
if(EXISTS ${CMAKE_SOURCE_DIR}/assets/Options.txt AND NOT EXISTS ${DATA_DIR}/Options.txt)
  file(COPY ${CMAKE_SOURCE_DIR}/assets/Options.txt DESTINATION ${DATA_DIR})
endif()

add_custom_target(data ALL DEPENDS ${DATA_OUTPUTS})
