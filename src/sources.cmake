# The game's sources by layer, each folder a library of its own (the desktop build links them as
# farrun_core; the browser build, web/CMakeLists.txt, compiles the same lists). From the bottom:
#   files/      small files read safely, the file formats, the settings and the command line
#   platform/   the window and its pixels, sound, input, the clock: may use files/
#   game/       the game's own classes (GameBase and the classes it owns)
#   additions/  what the default game adds around them (the course, the run, the ghost, the text)
# game/ and additions/ use each other through GameBase only: the other classes of game/ reach
# no addition but the generator and the sky (layers.cmake checks every include at build time).
set(FARRUN_FILES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/files/BestScore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files/BmpFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files/Files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files/KeyBindings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files/KeyClashes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files/Options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files/PendingSaves.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files/RunKind.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files/SaveKeeper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files/SaveFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files/Settings.cpp
)
set(FARRUN_PLATFORM_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/platform/Audio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/Clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/Devices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/GamePhase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/Gamepad.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/HeldKeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/Input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/Mixer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/Present.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/Simd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/TerrainDraw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/WavCheck.cpp
)
set(FARRUN_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/game/GameBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game/SpriteClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game/MapClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game/CharaClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game/BeamClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game/Enemy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game/HitClass.cpp
)
set(FARRUN_ADDITIONS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/additions/Assists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/additions/Backdrop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/additions/Course.cpp
  ${CMAKE_CURRENT_LIST_DIR}/additions/CourseIdentity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/additions/CourseSections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/additions/Demo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/additions/FireRamp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/additions/GameRandom.cpp
  ${CMAKE_CURRENT_LIST_DIR}/additions/Ghost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/additions/GlyphTint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/additions/HitFeel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/additions/Medals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/additions/Pause.cpp
  ${CMAKE_CURRENT_LIST_DIR}/additions/ResultStory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/additions/RunState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/additions/ScreenLoop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/additions/ShotBursts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/additions/Splits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/additions/StatusTime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/additions/StatusText.cpp
)
set(FARRUN_CORE_SOURCES ${FARRUN_FILES_SOURCES} ${FARRUN_PLATFORM_SOURCES} ${FARRUN_GAME_SOURCES}
    ${FARRUN_ADDITIONS_SOURCES})
set(FARRUN_SOURCE_DIRS
  ${CMAKE_CURRENT_LIST_DIR}/files ${CMAKE_CURRENT_LIST_DIR}/platform
  ${CMAKE_CURRENT_LIST_DIR}/game ${CMAKE_CURRENT_LIST_DIR}/additions)
