// A minimal program on the world3d library: builds a geodesic sphere, lights
// it with one point light, renders it at 2 x 2 supersampling with Gouraud
// shading and writes the 200 x 200 frame as a binary PPM image.
//
//   sphere OUT.ppm
#include <world3d/builders.h>
#include <world3d/world.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

int main(int argc, char** argv) {
  using namespace world3d;
  if (argc != 2) {
    std::cerr << "usage: sphere OUT.ppm\n";
    return 2;
  }

  T3DWorld world;
  world.SetViewport({0, 0, 200, 200});
  world.SetSuperSample(2);  // level 2: 2 x 2 samples per pixel

  world.Camera.FocalLength = 300;
  world.Camera.Near = 10;
  world.Camera.Far = 1000;
  world.Camera.SetupFrustum();  // after SetViewport, which sets the frame centre
  world.LightPos = {-300, -400, -200};  // +Y points down: the light is above, left, in front
  world.Diffuse = 180;
  world.Ambient = 40;

  auto sphere = std::make_unique<T3DModel>();
  // Colours are TColor values: red in the low byte, so 0xF08030 is a light blue.
  BuildGeoSphere(sphere.get(), Icosahedron, 3, 60.0, 0xF08030, /*ASmooth=*/true, /*AEdges=*/false);
  sphere->Translate({0, 0, 200});
  world.Models.push_back(std::move(sphere));

  world.Render();

  // Frame pixels hold blue, green, red and an unused byte; PPM wants RGB.
  std::ofstream out(argv[1], std::ios::binary);
  out << "P6\n" << world.Bitmap.Width() << ' ' << world.Bitmap.Height() << "\n255\n";
  for (int32_t y = 0; y < world.Bitmap.Height(); ++y) {
    const uint8_t* row = world.Bitmap.ScanLine(y);
    for (int32_t x = 0; x < world.Bitmap.Width(); ++x) {
      const char rgb[3] = {char(row[4 * x + 2]), char(row[4 * x + 1]), char(row[4 * x])};
      out.write(rgb, 3);
    }
  }
  out.close();
  if (!out) {
    std::cerr << "sphere: could not write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
