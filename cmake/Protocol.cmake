# The game-server message schema, compiled by protoc into the library kolvaro_protocol.
# KOLVARO_ROOT is the source tree that holds src/protocol/kolvaro.proto.
find_package(Protobuf REQUIRED)
set(KOLVARO_PROTO_OUT "${CMAKE_BINARY_DIR}/generated/protocol")
file(MAKE_DIRECTORY "${KOLVARO_PROTO_OUT}")
add_custom_command(
  OUTPUT "${KOLVARO_PROTO_OUT}/kolvaro.pb.cc" "${KOLVARO_PROTO_OUT}/kolvaro.pb.h"
  COMMAND protobuf::protoc --cpp_out "${KOLVARO_PROTO_OUT}" -I "${KOLVARO_ROOT}/src/protocol"
          "${KOLVARO_ROOT}/src/protocol/kolvaro.proto"
  DEPENDS "${KOLVARO_ROOT}/src/protocol/kolvaro.proto" protobuf::protoc
  COMMENT "protoc kolvaro.proto")
add_library(kolvaro_protocol STATIC "${KOLVARO_PROTO_OUT}/kolvaro.pb.cc")
target_include_directories(kolvaro_protocol PUBLIC "${CMAKE_BINARY_DIR}/generated")
target_link_libraries(kolvaro_protocol PUBLIC protobuf::libprotobuf)
# Generated code is not ours to warn about.
set_source_files_properties("${KOLVARO_PROTO_OUT}/kolvaro.pb.cc" PROPERTIES COMPILE_OPTIONS -w)
