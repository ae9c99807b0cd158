# What a fleet needs beside torvin (docs/fleet.md):
#   lib/torvin/torvin-textfile                  writes node_exporter's textfile, whatever torvin's exit code
#   lib/systemd/system/torvin-textfile.service  runs it, naming the installed torvin
#   lib/systemd/system/torvin-textfile.timer    hourly
#   share/torvin/prometheus/torvin-alerts.yml   alerting rules for a Prometheus server
#   share/ansible/collections/ansible_collections/torvin/fleet   the Ansible collection, where
#                                               Ansible looks for collections by default
set(spfw_textfile ${CMAKE_SOURCE_DIR}/packaging/textfile)
install(PROGRAMS ${spfw_textfile}/torvin-textfile DESTINATION lib/torvin)
install(FILES ${spfw_textfile}/torvin-textfile.timer DESTINATION lib/systemd/system)
install(FILES ${spfw_textfile}/torvin-alerts.yml DESTINATION share/torvin/prometheus)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/ansible/ DESTINATION share/ansible/collections/ansible_collections/torvin/fleet
        PATTERN "__pycache__" EXCLUDE PATTERN "*.pyc" EXCLUDE)
# The service names the prefix the tree is installed to (a Debian package's
# /usr, or cmake --install's --prefix), known only when installing.
install(CODE "
  set(spfw_prefix \"\${CMAKE_INSTALL_PREFIX}\")
  file(READ \"${spfw_textfile}/torvin-textfile.service.in\" spfw_unit)
  string(REPLACE \"@SPFW_INSTALL_BIN@\" \"\${spfw_prefix}/bin\" spfw_unit \"\${spfw_unit}\")
  string(REPLACE \"@SPFW_INSTALL_LIBEXEC@\" \"\${spfw_prefix}/lib/torvin\" spfw_unit \"\${spfw_unit}\")
  string(REPLACE \"@SPFW_DOC_DIR@\" \"\${spfw_prefix}/share/doc/spfirmwarevpd\" spfw_unit \"\${spfw_unit}\")
  set(spfw_unit_file \"\$ENV{DESTDIR}\${spfw_prefix}/lib/systemd/system/torvin-textfile.service\")
  file(WRITE \"\${spfw_unit_file}\" \"\${spfw_unit}\")
  message(STATUS \"Installing: \${spfw_unit_file}\")")
