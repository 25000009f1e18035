#include "app/GameApp.h"

#include <CLI/CLI.hpp>

#include "app/GameTypes.h"
#include "engine/App.h"

int runGame(int argc, char** argv) {
    engine::AppOptions options;
    CLI::App cli{"Hook Bridge"};
    cli.add_flag("--headless", options.headless, "Run without window or sound");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;
    }
    registerGameTypes();
    engine::App app(options);
    return app.run();
}
