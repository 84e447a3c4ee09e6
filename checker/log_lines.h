// The five lines of the activity log, without their line end. Each ends in
// the date and the time of the moment it is written.
#pragma once

#include <string>
#include <string_view>

std::string RejectedLine(std::string_view name);
std::string EngineErrorLine(std::string_view name, int status);
std::string EnginePassedLine(std::string_view name, std::string_view ext);
std::string ScanFailedLine(std::string_view name, int status);
std::string ScanPassedLine(std::string_view name);
