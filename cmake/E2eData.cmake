# Gives an end-to-end script a fresh data folder holding the social profile it names:
# cmake -DDATA_DIR=... -DPROFILE=... -P E2eData.cmake
file(REMOVE_RECURSE "${DATA_DIR}")
file(MAKE_DIRECTORY "${DATA_DIR}")
file(COPY_FILE "${PROFILE}" "${DATA_DIR}/social.json")
get_filename_component(profile_dir "${PROFILE}" DIRECTORY)
file(GLOB pictures "${profile_dir}/*.png")
foreach(picture IN LISTS pictures)
  file(COPY "${picture}" DESTINATION "${DATA_DIR}")
endforeach()
