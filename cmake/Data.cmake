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

# Sounds: the ten effects, synthesised.
if(EXISTS ${CMAKE_SOURCE_DIR}/tools/make_sounds.cpp)
  add_executable(make_sounds tools/make_sounds.cpp)
  target_include_directories(make_sounds PRIVATE ${CMAKE_SOURCE_DIR})
  set(SOUND_FILES Die Explosion Health PickUp Pistol Shotgun SniperRifle SubmachineGun GrenadeLauncher DryClick)
  list(TRANSFORM SOUND_FILES PREPEND ${DATA_DIR}/Sounds/)
  list(TRANSFORM SOUND_FILES APPEND .wav)
  add_custom_command(OUTPUT ${SOUND_FILES}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DATA_DIR}/Sounds
    COMMAND make_sounds ${DATA_DIR}/Sounds
    DEPENDS make_sounds
    COMMENT "Synthesising the sound effects")
  list(APPEND DATA_OUTPUTS ${SOUND_FILES})
endif()

# Music: tracks composed by our tool, played on the MuseScore General soundfont (MIT) and encoded
# to MP3; the two tracks build side by side.
option(VORLAX_REQUIRE_MUSIC "Stop when the music cannot be made (a package build must not leave it out)" OFF)
pkg_check_modules(FLUIDSYNTH IMPORTED_TARGET fluidsynth)
pkg_check_modules(LAME IMPORTED_TARGET lame)
find_file(MUSIC_SOUNDFONT NAMES MuseScore_General.sf3 MuseScore_General_Lite.sf3 PATHS /usr/share/sounds/sf3 NO_DEFAULT_PATH)
set(MUSIC_SHEET_FILES "")
if(EXISTS ${CMAKE_SOURCE_DIR}/tools/make_music.cpp AND FLUIDSYNTH_FOUND AND LAME_FOUND AND MUSIC_SOUNDFONT)
  add_executable(make_music tools/make_music.cpp)
  target_include_directories(make_music PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(make_music PRIVATE PkgConfig::FLUIDSYNTH PkgConfig::LAME)
  foreach(track Overdrive Nightshift)
    add_custom_command(OUTPUT ${DATA_DIR}/Music/${track}.mp3
      COMMAND ${CMAKE_COMMAND} -E make_directory ${DATA_DIR}/Music
      COMMAND make_music ${track} ${MUSIC_SOUNDFONT} ${DATA_DIR}/Music/${track}.mp3
      DEPENDS make_music
      COMMENT "Playing and encoding the music track ${track}")
    list(APPEND DATA_OUTPUTS ${DATA_DIR}/Music/${track}.mp3)
    list(APPEND MUSIC_SHEET_FILES loop:${DATA_DIR}/Music/${track}.mp3)
  endforeach()
elseif(VORLAX_REQUIRE_MUSIC)
  message(FATAL_ERROR "No music: the build needs fluidsynth, lame and the MuseScore General soundfont")
else()
  message(WARNING "No music: the build needs fluidsynth, lame and the MuseScore General soundfont (scripts/setup.sh)")
endif()

# For people to look at the sounds: `cmake --build build --target sounds_sheet` draws the effects
# and the music as waveforms and spectrograms into build/sounds.png (kept as docs/sounds.png).
if(EXISTS ${CMAKE_SOURCE_DIR}/tools/plot_sounds.cpp AND LAME_FOUND)
  add_executable(plot_sounds EXCLUDE_FROM_ALL tools/plot_sounds.cpp)
  target_link_libraries(plot_sounds PRIVATE vorlax_platform PkgConfig::LAME)
  add_custom_target(sounds_sheet
    COMMAND plot_sounds ${CMAKE_BINARY_DIR}/sounds.png ${SOUND_FILES} ${MUSIC_SHEET_FILES}
    DEPENDS plot_sounds data
    COMMENT "Drawing the sounds and the music")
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
