# Gives an end-to-end script a fresh data folder holding the social profile it names:
# cmake -DDATA_DIR=... -DPROFILE=... -P E2eData.cmake
file(REMOVE_RECURSE "${DATA_DIR}")
file(MAKE_DIRECTORY "${DATA_DIR}")
file(COPY_FILE "${PROFILE}" "${DATA_DIR}/social.json")
get_filename_component(profile_dir "${PROFILE}" DIRECTORY)
get_filename_component(profile_stem "${PROFILE}" NAME_WE)
# A save file kept beside the profile (STEM.dat) is the game's save at start.
if(EXISTS "${profile_dir}/${profile_stem}.dat")
  file(COPY_FILE "${profile_dir}/${profile_stem}.dat" "${DATA_DIR}/quirvaneTest.dat")
endif()
file(GLOB pictures "${profile_dir}/*.png")
foreach(picture IN LISTS pictures)
  file(COPY "${picture}" DESTINATION "${DATA_DIR}")
endforeach()
