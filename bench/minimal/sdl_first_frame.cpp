// The least a program can do to show a first frame the way the game's window does: SDL's video,
// a window of the given size made as the game makes its window (for OpenGL when that is SDL's
// first renderer), SDL's renderer with the same flags, one clear and one present. It prints the
// same line as `hookbridge --report-first-frame`, so startup_bench times both alike.
//
//   sdl_first_frame [WIDTH HEIGHT]   (default 1280 720)
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    const int width = argc > 2 ? std::atoi(argv[1]) : 1280;
    const int height = argc > 2 ? std::atoi(argv[2]) : 720;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "No display: %s\n", SDL_GetError());
        return 1;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_RendererInfo first{};
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool openGl = asked && *asked ? SDL_strcasecmp(asked, "opengl") == 0
                                        : SDL_GetNumRenderDrivers() > 0 && SDL_GetRenderDriverInfo(0, &first) == 0 &&
                                              first.name && SDL_strcmp(first.name, "opengl") == 0;
    if (openGl) flags |= SDL_WINDOW_OPENGL;
    SDL_Window* window =
        SDL_CreateWindow("first frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window) {
        std::fprintf(stderr, "Cannot open the window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "Cannot draw in the window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    std::fprintf(stderr, "Drawing with SDL's %s renderer\n", info.name ? info.name : "?");
    SDL_SetRenderDrawColor(renderer, 0x8f, 0xc8, 0xe8, 0xff);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("First frame presented at %.6f s on the monotonic clock\n",
                static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9);
    std::fflush(stdout);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
