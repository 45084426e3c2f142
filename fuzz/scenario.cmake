find_package(nlohmann_json 3 REQUIRED)
vorlane_fuzz_target(scenario vrdeng50 nlohmann_json::nlohmann_json)
