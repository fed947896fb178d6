/* The floor the driver sets: a bare SDL window on the OpenGL renderer that only clears, paced
 * the way the game paces its loop. Prints the same line as `vorlax --measure`. With TEXTURE
 * (e.g. 2048x639, the size of the game's atlas) it also draws one blended, filtered textured quad
 * over the window each frame: the floor for a game that draws textures at all.
 * Usage: bare_window SECONDS FPS_CAP (0: no cap) [TEXTUREWxTEXTUREH] */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <time.h>

static double wall(void) {
  struct timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return (double)t.tv_sec + t.tv_nsec / 1e9;
}

static double cpu(void) {
  struct rusage u;
  getrusage(RUSAGE_SELF, &u);
  return (double)u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + (double)u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? atof(argv[1]) : 3.0;
  const int cap = argc > 2 ? atoi(argv[2]) : 60;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  SDL_Window* window =
      SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : NULL;
  if (!renderer) return 1;
  int tw = 0, th = 0;
  SDL_Texture* texture = NULL;
  if (argc > 3 && sscanf(argv[3], "%dx%d", &tw, &th) == 2 && tw > 0 && th > 0) {
    Uint32* texels = malloc((size_t)tw * th * 4);
    if (!texels) return 1;
    for (int i = 0; i < tw * th; ++i) texels[i] = 0x80000000u | (Uint32)(i * 2654435761u >> 8);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, tw, th);
    if (!texture || SDL_UpdateTexture(texture, NULL, texels, tw * 4) != 0) return 1;
    free(texels);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  }
  const double period = cap > 0 ? 1.0 / cap : 0;
  double first = 0, firstCpu = 0, next = 0;
  long frames = 0;
  for (int running = 1; running;) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) running = 0;
    SDL_SetRenderDrawColor(renderer, 223, 234, 255, 255);
    SDL_RenderClear(renderer);
    if (texture) {
      const SDL_Vertex v[4] = {{{0, 0}, {255, 255, 255, 255}, {0, 0}},
                               {{1024, 0}, {255, 255, 255, 255}, {1, 0}},
                               {{1024, 768}, {255, 255, 255, 255}, {1, 1}},
                               {{0, 768}, {255, 255, 255, 255}, {0, 1}}};
      const int index[6] = {0, 1, 2, 0, 2, 3};
      SDL_RenderGeometry(renderer, texture, v, 4, index, 6);
    }
    SDL_RenderPresent(renderer);
    const double now = wall();
    if (first == 0) {
      first = now, firstCpu = cpu(), next = now;
    } else {
      ++frames;
      if (now - first >= seconds) break;
    }
    if (period > 0) {
      next += period;
      if (now - next > period) next = now;
      if (next > now) nanosleep(&(struct timespec){0, (long)((next - now) * 1e9)}, NULL);
    }
  }
  printf("first-frame-at %.6f frames %ld seconds %.3f cpu-seconds %.3f\n", first, frames, wall() - first,
         cpu() - firstCpu);
  if (texture) SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
