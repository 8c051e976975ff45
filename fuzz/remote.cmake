# The remote seats' message decoder.
vargolex_add_fuzzer(remote_message_fuzz SOURCE remote_message_fuzz.cpp LIBS vargolex_remote)
