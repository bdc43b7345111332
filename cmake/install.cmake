# Installation as a desktop program, and the Debian package.
#
# The installed tree:
#   bin/veltrano                  the program
#   bin/veltrano-launch           the menu entry's launcher (starts it in the user's data folder)
#   share/veltrano/proteintable.txt
#   share/veltrano/sources.csv     the SR28 food each table food stands on
#   share/veltrano/usda-sr28/      the USDA SR28 reference foods, with their citation
#   share/applications/<id>.desktop
#   share/metainfo/<id>.metainfo.xml
#   share/icons/hicolor/<N>x<N>/apps/<id>.png
#   share/doc/veltrano/           copyright and the user guide with its pictures
# The program finds its shipped table at <its folder>/../share/veltrano, so the
# folders are named bin and share here whatever GNUInstallDirs would choose.

if(NOT TARGET veltrano)
    return()
endif()

set(VELTRANO_APP_ID org.veltrano.Veltrano)
set(VELTRANO_ICON_SIZES 32 48 64 128 256)

# The icon files, drawn at build time from the window icon itself. The tool
# and its test take the picture from icon.cpp alone, which uses nothing but Qt
# Gui, so they build without the rest of the main window library.
add_library(veltrano_icon_picture OBJECT mainwin/icon.cpp)
target_include_directories(veltrano_icon_picture PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(veltrano_icon_picture PUBLIC veltrano_qt_common)

add_executable(veltrano_make_icons packaging/make_icons.cpp)
target_link_libraries(veltrano_make_icons PRIVATE veltrano_icon_picture)
# Keep bin/ for the program alone.
set_target_properties(veltrano_make_icons PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)

set(icon_folder ${CMAKE_BINARY_DIR}/packaging/icons)
set(icon_files)
foreach(size IN LISTS VELTRANO_ICON_SIZES)
    list(APPEND icon_files ${icon_folder}/${size}x${size}/apps/${VELTRANO_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
    COMMAND veltrano_make_icons ${icon_folder} ${VELTRANO_APP_ID} ${VELTRANO_ICON_SIZES}
    DEPENDS veltrano_make_icons
    COMMENT "Drawing the icon files"
    VERBATIM)
add_custom_target(veltrano_icon_files ALL DEPENDS ${icon_files})

if(VELTRANO_BUILD_TESTS)
    find_package(Qt6 REQUIRED COMPONENTS Test)
    add_executable(icon_files_test packaging/icon_test.cpp)
    target_link_libraries(icon_files_test PRIVATE veltrano_icon_picture Qt6::Test)
    list(JOIN VELTRANO_ICON_SIZES "," icon_size_list)
    target_compile_definitions(icon_files_test PRIVATE VELTRANO_ICON_FOLDER="${icon_folder}"
        VELTRANO_APP_ID="${VELTRANO_APP_ID}" VELTRANO_ICON_SIZES=${icon_size_list})
    set_target_properties(icon_files_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
    add_dependencies(icon_files_test veltrano_icon_files)
    add_test(NAME icon_files_test COMMAND icon_files_test)
    set_tests_properties(icon_files_test PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8;QT_QPA_PLATFORM=offscreen")
endif()

install(TARGETS veltrano RUNTIME DESTINATION bin)
install(PROGRAMS packaging/veltrano-launch DESTINATION bin)
install(FILES data/proteintable.txt data/sources.csv DESTINATION share/veltrano)
install(FILES ${VELTRANO_REFERENCE_FILES} DESTINATION share/veltrano/usda-sr28)
install(FILES packaging/${VELTRANO_APP_ID}.desktop DESTINATION share/applications)
install(FILES packaging/${VELTRANO_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${icon_folder}/ DESTINATION share/icons/hicolor)
install(FILES packaging/copyright docs/user-guide.md ${VELTRANO_GUIDE_PICTURES} DESTINATION share/doc/veltrano)

# The Debian package: `cpack` in the build folder gives veltrano_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltrano)
set(CPACK_PACKAGE_VENDOR "The Veltrano developers")
set(CPACK_PACKAGE_CONTACT "Veltrano developers <veltrano@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Veltrano helps one person keep to a daily budget of protein grams.
Type today's budget, pick foods from a table of protein values grouped by
food group, scale a food by servings or by a portion of its serving size,
and add it to the day. Veltrano shows the day's total and the balance left,
keeps the totals of the last 49 days of use with their 7-day averages, and
lists and prints the entries of today and of the three days before.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The Qt libraries come from the program's own links. What it needs without
# linking it is named here: Qt's platform plugins (X11 and others, only
# recommended by libqt6gui6, so a system without recommends would start no
# window), the fonts that stand in for the window's Times New Roman, and
# SQLite, which writes the journal.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation, libsqlite3-0")
# Without it Qt runs under Wayland through XWayland, which is enough for this window.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS qt6-wayland)
include(CPack)
