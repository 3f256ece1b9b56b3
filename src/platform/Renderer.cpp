#include "platform/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <stdexcept>

#include "platform/DisplayObject.h"

namespace kolvaro {

Renderer::Renderer(SDL_Renderer* renderer, SDL_Surface* surface, double artScale, bool software)
    : renderer_(renderer), surface_(surface), artScale_(artScale), software_(software) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Renderer::~Renderer() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

std::unique_ptr<Renderer> Renderer::createHeadless(int width, int height, double artScale) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) throw std::runtime_error(std::string("cannot create the headless surface: ") + SDL_GetError());
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        SDL_FreeSurface(surface);
        throw std::runtime_error(std::string("cannot create the software renderer: ") + SDL_GetError());
    }
    return std::unique_ptr<Renderer>(new Renderer(r, surface, artScale, true));
}

std::unique_ptr<Renderer> Renderer::createForWindow(SDL_Window* window, double artScale) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    bool software = false;
    if (!r) {
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        software = true;
    }
    if (!r) throw std::runtime_error(std::string("cannot create a renderer: ") + SDL_GetError());
    return std::unique_ptr<Renderer>(new Renderer(r, nullptr, artScale, software));
}

int Renderer::outputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Renderer::outputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void Renderer::renderFrame(DisplayObject& root, uint32_t clearRgb) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, (clearRgb >> 16) & 0xff, (clearRgb >> 8) & 0xff, clearRgb & 0xff, 255);
    SDL_RenderClear(renderer_);
    base_ = Matrix{};
    root.render(*this, Matrix{}, 1.0);
    SDL_RenderPresent(renderer_);
}

BitmapDataPtr Renderer::createBitmap(double width, double height) {
    int w = std::max(1, static_cast<int>(std::floor(std::max(0.0, width))));
    int h = std::max(1, static_cast<int>(std::floor(std::max(0.0, height))));
    return std::make_shared<BitmapData>(*this, w, h, artScale_);
}

void Renderer::withTarget(BitmapData& target, const std::function<void()>& draw) {
    if (!target.texture()) return;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    Matrix previousBase = base_;
    SDL_SetRenderTarget(renderer_, target.texture());
    base_ = Matrix::scaling(target.scale(), target.scale());
    draw();
    SDL_SetRenderTarget(renderer_, previous);
    base_ = previousBase;
}

void Renderer::drawNode(BitmapData& target, DisplayObject& node, const Matrix& contentToBitmap) {
    withTarget(target, [&] {
        if (!node.visible) return;
        node.renderContent(*this, contentToBitmap, node.alpha);
        for (const auto& child : node.children()) child->render(*this, contentToBitmap, node.alpha);
    });
}

void Renderer::drawBitmapOnto(BitmapData& target, BitmapData& source, const Matrix& sourceToTarget) {
    withTarget(target, [&] { drawBitmap(source, sourceToTarget, 1.0); });
}

BitmapDataPtr Renderer::snapshot(DisplayObject& node) {
    Rect b = node.bounds();
    auto bmp = createBitmap(b.width, b.height);
    drawNode(*bmp, node, Matrix::translation(b.width / 2, b.height / 2));
    return bmp;
}

SDL_Surface* Renderer::readScreen() {
    SDL_SetRenderTarget(renderer_, nullptr);
    int w = outputWidth(), h = outputHeight();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    if (surface_) {
        SDL_BlitSurface(surface_, nullptr, s, nullptr);
    } else if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

SDL_Surface* Renderer::readBitmap(const BitmapData& bitmap) {
    if (!bitmap.texture()) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, bitmap.pixelWidth(), bitmap.pixelHeight(), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, bitmap.texture());
    int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
    SDL_SetRenderTarget(renderer_, previous);
    if (rc != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool Renderer::saveSurfacePng(SDL_Surface* surface, const std::string& path, std::string* error) {
    if (!surface) {
        if (error) *error = "nothing to save";
        return false;
    }
    if (IMG_SavePNG(surface, path.c_str()) != 0) {
        if (error) *error = "cannot write " + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

bool Renderer::saveScreenPng(const std::string& path, std::string* error) {
    SDL_Surface* s = readScreen();
    bool ok = saveSurfacePng(s, path, error);
    if (s) SDL_FreeSurface(s);
    return ok;
}

void Renderer::drawImage(Image& image, const Rect& area, const Matrix& world, double alpha) {
    drawTexture(image.texture(renderer_), area, world, alpha);
}

void Renderer::drawBitmap(BitmapData& bitmap, const Matrix& world, double alpha) {
    drawTexture(bitmap.texture(), {0, 0, double(bitmap.width()), double(bitmap.height())}, world, alpha);
}

void Renderer::drawTexture(SDL_Texture* texture, const Rect& area, const Matrix& world, double alpha) {
    if (!texture || area.empty() || alpha <= 0) return;
    Matrix m = base_ * world;
    Uint8 a = static_cast<Uint8>(std::clamp(alpha, 0.0, 1.0) * 255.0 + 0.5);
    ++drawCalls_;
    constexpr double eps = 1e-9;
    if (std::fabs(m.b) < eps && std::fabs(m.c) < eps) {
        // Axis-aligned (possibly mirrored): a plain copy, much faster in software.
        Point p0 = m.apply({area.x, area.y}), p1 = m.apply({area.right(), area.bottom()});
        SDL_FRect dst{float(std::min(p0.x, p1.x)), float(std::min(p0.y, p1.y)),
                      float(std::fabs(p1.x - p0.x)), float(std::fabs(p1.y - p0.y))};
        int flip = (m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.d < 0 ? SDL_FLIP_VERTICAL : 0);
        SDL_SetTextureAlphaMod(texture, a);
        SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_Color col{255, 255, 255, a};
    Point q[4] = {m.apply({area.x, area.y}), m.apply({area.right(), area.y}),
                  m.apply({area.right(), area.bottom()}), m.apply({area.x, area.bottom()})};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].position = {float(q[i].x), float(q[i].y)};
        v[i].color = col;
        v[i].tex_coord = {uv[i][0], uv[i][1]};
    }
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, texture, v, 4, indices, 6);
}

}  // namespace kolvaro
