/* The bunnymark scene as a C program on SDL2's own software renderer, for
 * comparison: N colour-keyed 32 x 32 bunnies from bunnies.bmp (the picture
 * make_bunnies.py writes), uncapped; prints the frames per second over 240
 * frames once they are all there. No text line (that would need SDL_ttf).
 *   sdl_bunnymark BUNNIES.BMP N */
#include <SDL2/SDL.h>
#include <stdio.h>
#include <stdlib.h>

typedef struct {
  float x, y, vx, vy;
  int look;
} Bunny;

static float Random01(void) { return (float)rand() / (float)RAND_MAX; }

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  int n = atoi(argv[2]);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bunnymark", SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, 800, 600, 0);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  SDL_Surface* sheet = SDL_LoadBMP(argv[1]);
  if (!window || !renderer || !sheet) return 1;
  SDL_SetColorKey(sheet, SDL_TRUE, SDL_MapRGB(sheet->format, 255, 0, 255));
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, sheet);
  Bunny* bunnies = malloc(sizeof(Bunny) * (size_t)n);
  for (int i = 0; i < n; ++i) {
    bunnies[i].x = 16 + Random01() * 768;
    bunnies[i].y = 16 + Random01() * 200;
    bunnies[i].vx = Random01() * 10;
    bunnies[i].vy = Random01() * 10 - 5;
    bunnies[i].look = rand() % 8;
  }
  Uint64 start = 0;
  for (int frame = 0; frame < 270; ++frame) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    for (int i = 0; i < n; ++i) {
      Bunny* b = &bunnies[i];
      b->x += b->vx;
      b->y += b->vy;
      b->vy += 0.75f;
      if (b->x > 784) {
        b->vx = -b->vx;
        b->x = 784;
      } else if (b->x < 16) {
        b->vx = -b->vx;
        b->x = 16;
      }
      if (b->y > 584) {
        b->vy *= -0.85f;
        b->y = 584;
        if (rand() % 2) b->vy -= Random01() * 6;
      } else if (b->y < 16) {
        b->vy = 0;
        b->y = 16;
      }
    }
    SDL_SetRenderDrawColor(renderer, 32, 32, 48, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < n; ++i) {
      SDL_Rect src = {2 + 35 * bunnies[i].look, 2, 32, 32};
      SDL_Rect dst = {(int)bunnies[i].x - 16, (int)bunnies[i].y - 16, 32, 32};
      SDL_RenderCopy(renderer, texture, &src, &dst);
    }
    SDL_RenderPresent(renderer);
    if (frame == 30) start = SDL_GetPerformanceCounter();
  }
  double seconds = (double)(SDL_GetPerformanceCounter() - start) / SDL_GetPerformanceFrequency();
  printf("%.1f fps\n", 239 / seconds);
  free(bunnies);
  SDL_Quit();
  return 0;
}
