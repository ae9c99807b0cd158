# The fuzz targets (fuzz/targets/<name>.cpp) and where their seeds are. Both
# the libFuzzer build (fuzz/CMakeLists.txt) and the replay tests
# (tests/reliability) read this list.
set(SPFW_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(SPFW_FUZZ_TARGETS
  smbios_dump
  smbios_structures
  smbios_collectors
  dot_answers
  component_vpd
  vpd_builders
  osric_ipmi
  usb_tape
  layouts
  profile
  schema
  dump_writer
  bmc_address
  ipmi_mapping
  writers
  windows_table
  sysfs_attribute
  sysfs_devices
  password_file
  fru_areas
  sdr_records
  bmc_answers
  diff_documents
  capture_pair
  vpd_serial_page
  bmc_device_id
  cpuinfo_microcode
  tpm_caps
  smbios_structure
  physical_readers
)
# Seeds that live elsewhere in the tree, besides fuzz/corpus/<name>.
set(SPFW_FUZZ_SEEDS_vpd_builders ${CMAKE_SOURCE_DIR}/tests/data/spd)
set(SPFW_FUZZ_SEEDS_profile ${CMAKE_SOURCE_DIR}/profiles)
set(SPFW_FUZZ_SEEDS_schema ${CMAKE_SOURCE_DIR}/schema)
set(SPFW_FUZZ_SEEDS_physical_readers ${SPFW_FUZZ_DIR}/corpus/smbios_structure)
# What a target reaches beyond the plug-in and the platform libraries.
set(SPFW_FUZZ_LIBRARIES_dump_writer torvin_cli)
set(SPFW_FUZZ_LIBRARIES_writers torvin_cli spfw_mof_instances)
set(SPFW_FUZZ_LIBRARIES_ipmi_mapping spdriver_ipmi_layout)
set(SPFW_FUZZ_LIBRARIES_sysfs_attribute torvin_cli)
set(SPFW_FUZZ_LIBRARIES_sysfs_devices torvin_cli)
set(SPFW_FUZZ_LIBRARIES_password_file spdriver_freeipmi_input)
set(SPFW_FUZZ_LIBRARIES_fru_areas spdriver_freeipmi_input)
set(SPFW_FUZZ_LIBRARIES_sdr_records spdriver_freeipmi_input)
set(SPFW_FUZZ_LIBRARIES_diff_documents torvin_cli)
set(SPFW_FUZZ_LIBRARIES_capture_pair torvin_cli)
foreach(name vpd_serial_page bmc_device_id cpuinfo_microcode tpm_caps smbios_structure physical_readers)
  set(SPFW_FUZZ_LIBRARIES_${name} serverinventory_core)
endforeach()
set(SPFW_FUZZ_LIBRARIES_bmc_answers spdriver_freeipmi_input spdriver_ipmi_layout)

include(${CMAKE_CURRENT_LIST_DIR}/../tests/support/MofInstances.cmake)

if(NOT TARGET spfw_fuzz_support)
  add_library(spfw_fuzz_support STATIC
    ${SPFW_FUZZ_DIR}/support/DotInput.cpp
    ${SPFW_FUZZ_DIR}/support/FuzzHost.cpp
    ${SPFW_FUZZ_DIR}/support/JsonPropertyTexts.cpp
    ${SPFW_FUZZ_DIR}/support/SmbiosWalkCheck.cpp
    ${SPFW_FUZZ_DIR}/support/SysfsTree.cpp
  )
  target_include_directories(spfw_fuzz_support PUBLIC ${SPFW_FUZZ_DIR}/support)
  target_link_libraries(spfw_fuzz_support PUBLIC spfirmwarevpd_core torvinprofile torvincore spdriver smbios)
  target_compile_definitions(spfw_fuzz_support PUBLIC
    SPFW_SCHEMA_DIR="${CMAKE_SOURCE_DIR}/schema"
    SPFW_PROFILES_DIR="${CMAKE_SOURCE_DIR}/profiles")
endif()

# An executable running target `name`; the caller adds libFuzzer or the replay main.
function(spfw_add_fuzz_target executable name)
  add_executable(${executable} ${SPFW_FUZZ_DIR}/targets/${name}.cpp)
  target_link_libraries(${executable} PRIVATE spfw_fuzz_support ${SPFW_FUZZ_LIBRARIES_${name}})
endfunction()

# The seed folders of target `name`, in `out`.
function(spfw_fuzz_seeds out name)
  set(seeds ${SPFW_FUZZ_SEEDS_${name}})
  if(EXISTS ${SPFW_FUZZ_DIR}/corpus/${name})
    list(PREPEND seeds ${SPFW_FUZZ_DIR}/corpus/${name})
  endif()
  set(${out} ${seeds} PARENT_SCOPE)
endfunction()
