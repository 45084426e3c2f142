find_package(nlohmann_json 3 REQUIRED)
vorlane_fuzz_target(import vrdeng50 nlohmann_json::nlohmann_json)
