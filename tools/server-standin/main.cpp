// SPDX-License-Identifier: GPL-3.0-or-later
// orlenby-server-standin: the HTTPS stand-in of the server, started by hand or by a test harness.
// The first line on stdout is "listening 127.0.0.1:PORT", so a harness can read the port before anything
// else.

#include "StandinServer.h"
#include "TestCertificates.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

const char* usage = "Usage: orlenby-server-standin [--certs DIR] [--port N] [--base PATH] [--catalog FILE] "
                    "[--no-control]\n"
                    "  --certs DIR     write ca.pem, server.pem and server-key.pem into DIR (default: a new\n"
                    "                  temporary folder)\n"
                    "  --port N        listen on port N of 127.0.0.1 (default: a free port)\n"
                    "  --base PATH     installation root path (default: /veska)\n"
                    "  --catalog FILE  answer \"catalog\" with this JSON document (default: no practices)\n"
                    "  --no-control    do not answer POST /__control\n"
                    "Stop it with Ctrl-C.\n";

int refuse(const std::string& sentence)
{
    std::cerr << sentence << "\n" << usage;
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    using veska::standin::StandinServer;
    std::filesystem::path certFolder;
    std::string catalogFile;
    StandinServer::Options options;
    options.controlEndpoint = true;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--help" || arg == "-h") {
            std::cout << usage;
            return 0;
        }
        if (arg == "--no-control") {
            options.controlEndpoint = false;
            continue;
        }
        const char* v = (arg == "--certs" || arg == "--port" || arg == "--base" || arg == "--catalog")
                            ? value()
                            : nullptr;
        if (arg == "--certs" && v) {
            certFolder = v;
        } else if (arg == "--port" && v) {
            char* end = nullptr;
            const long port = std::strtol(v, &end, 10);
            if (!end || *end != '\0' || port < 1 || port > 65535) {
                return refuse("The port must be a number from 1 to 65535.");
            }
            options.port = static_cast<int>(port);
        } else if (arg == "--base" && v) {
            options.basePath = v;
        } else if (arg == "--catalog" && v) {
            catalogFile = v;
        } else if (v == nullptr &&
                   (arg == "--certs" || arg == "--port" || arg == "--base" || arg == "--catalog")) {
            return refuse("The option " + arg + " needs a value.");
        } else {
            return refuse("Unknown option: " + arg);
        }
    }

    try {
        if (certFolder.empty()) {
            std::string tmpl = (std::filesystem::temp_directory_path() / "orlenby-standin-XXXXXX").string();
            if (!mkdtemp(tmpl.data())) {
                return refuse("A temporary folder for the certificates could not be made.");
            }
            certFolder = tmpl;
        }
        options.certificates = veska::standin::TestCertificates::generate();
        const auto files = options.certificates->writeTo(certFolder);

        nlohmann::json catalog = nlohmann::json{{"sessions", nlohmann::json::array()}};
        if (!catalogFile.empty()) {
            std::ifstream in(catalogFile, std::ios::binary);
            if (!in) {
                return refuse("The catalog file " + catalogFile + " could not be read.");
            }
            catalog = nlohmann::json::parse(in, nullptr, false);
            if (catalog.is_discarded()) {
                return refuse("The catalog file " + catalogFile + " is not JSON.");
            }
        }

        // Block the stop signals before any thread starts, so every thread inherits the mask and only
        // the sigwait below receives them.
        sigset_t stopSignals;
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGINT);
        sigaddset(&stopSignals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

        StandinServer server(options);
        server.setCatalog(std::move(catalog));
        const int port = server.start();
        std::cout << "listening 127.0.0.1:" << port << "\n"
                  << "root " << server.rootUrl() << "\n"
                  << "ca " << files.caCertificate.string() << "\n";
        if (options.controlEndpoint) {
            std::cout << "control https://127.0.0.1:" << port << "/__control\n";
        }
        std::cout.flush();

        int received = 0;
        sigwait(&stopSignals, &received);
        server.stop();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
