// SPDX-License-Identifier: MIT
// TqeDeviceState: the device state of a GL canvas as Direct3D 9 would hold it. Fields
// and values carry the Direct3D state names (D3DRS_*, D3DTSS_*, D3DSAMP_*, D3DTS_*,
// the material and the lights), so each table of render states maps onto it line by
// line; the canvas turns the record into GL state and shader uniforms at each draw.
#pragma once

#include <array>
#include <cstdint>

#include "scene3d/core/canvas/qe_canvas.h"
#include "scene3d/core/math/qe_math.h"

namespace ko {

enum class TqeD3DCull : std::uint8_t { NONE, CW, CCW };
enum class TqeD3DBlend : std::uint8_t { ZERO, ONE, SRCALPHA, INVSRCALPHA };
enum class TqeD3DCmp : std::uint8_t { ALWAYS, LESSEQUAL, GREATEREQUAL, NOTEQUAL };
enum class TqeD3DStencilOp : std::uint8_t { KEEP, INVERT };
enum class TqeD3DFill : std::uint8_t { SOLID, WIREFRAME };
enum class TqeD3DShade : std::uint8_t { FLAT, GOURAUD };
// Stage 0 takes argument 1 from the texture and argument 2 from the diffuse colour.
enum class TqeD3DTextureOp : std::uint8_t { SELECTARG1, SELECTARG2, MODULATE };
enum class TqeD3DTextureFilter : std::uint8_t { POINT, LINEAR };
enum class TqeD3DTextureTransform : std::uint8_t { DISABLE, COUNT2 };
enum class TqeD3DLightType : std::uint8_t { POINT = 1, SPOT = 2, DIRECTIONAL = 3 };

// A colour as four floats 0..1 (qeColorToColorValue).
struct TqeColorValue {
  float R = 0, G = 0, B = 0, A = 0;
  friend bool operator==(const TqeColorValue&, const TqeColorValue&) = default;
};
TqeColorValue qeColorToColorValue(TqeColor Color);

struct TqeD3DMaterial {
  TqeColorValue Diffuse, Ambient, Specular, Emissive;
  float Power = 0;
  friend bool operator==(const TqeD3DMaterial&, const TqeD3DMaterial&) = default;
};

struct TqeD3DLight {
  TqeD3DLightType Type = TqeD3DLightType::DIRECTIONAL;
  TqeColorValue Diffuse, Specular, Ambient;
  TqeVector Position, Direction;  // world space
  float Range = 0, Falloff = 0, Attenuation0 = 0, Attenuation1 = 0, Attenuation2 = 0, Theta = 0, Phi = 0;
};

inline constexpr int MaxDeviceLights = 8;

struct TqeDeviceState {
  // D3DTS_*
  TqeMatrix WORLD = IdentityMatrix3D, VIEW = IdentityMatrix3D, PROJECTION = IdentityMatrix3D,
            TEXTURE0 = IdentityMatrix3D;
  // D3DRS_*, with a fresh device's values
  bool ZENABLE = true;
  TqeD3DCmp ZFUNC = TqeD3DCmp::LESSEQUAL;
  bool ZWRITEENABLE = true;
  TqeD3DCull CULLMODE = TqeD3DCull::CCW;
  TqeD3DFill FILLMODE = TqeD3DFill::SOLID;
  TqeD3DShade SHADEMODE = TqeD3DShade::GOURAUD;
  bool LIGHTING = true;
  TqeColor AMBIENT = 0;
  bool ALPHABLENDENABLE = false;
  TqeD3DBlend SRCBLEND = TqeD3DBlend::ONE, DESTBLEND = TqeD3DBlend::ZERO;
  bool SEPARATEALPHABLENDENABLE = false;
  TqeD3DBlend SRCBLENDALPHA = TqeD3DBlend::ONE, DESTBLENDALPHA = TqeD3DBlend::ZERO;
  bool ALPHATESTENABLE = false;
  TqeD3DCmp ALPHAFUNC = TqeD3DCmp::ALWAYS;
  std::uint8_t ALPHAREF = 0;
  bool STENCILENABLE = false;
  TqeD3DCmp STENCILFUNC = TqeD3DCmp::ALWAYS;
  TqeD3DStencilOp STENCILFAIL = TqeD3DStencilOp::KEEP, STENCILZFAIL = TqeD3DStencilOp::KEEP,
                  STENCILPASS = TqeD3DStencilOp::KEEP;
  std::uint32_t STENCILREF = 0, STENCILMASK = 0xFFFFFFFFu;
  std::uint8_t COLORWRITEENABLE = 0xF;  // red, green, blue, alpha from bit 0
  bool SPECULARENABLE = false;
  bool COLORVERTEX = true;
  bool CLIPPING = true;
  bool FOGENABLE = false;
  bool NORMALIZENORMALS = false;
  // D3DTSS_* of stage 0
  TqeD3DTextureOp COLOROP = TqeD3DTextureOp::MODULATE, ALPHAOP = TqeD3DTextureOp::SELECTARG1;
  TqeD3DTextureTransform TEXTURETRANSFORMFLAGS = TqeD3DTextureTransform::DISABLE;
  // D3DSAMP_* of sampler 0
  TqeD3DTextureFilter MINFILTER = TqeD3DTextureFilter::POINT, MAGFILTER = TqeD3DTextureFilter::POINT,
                      MIPFILTER = TqeD3DTextureFilter::POINT;
  // SetMaterial, SetLight / LightEnable, SetTexture(0)
  TqeD3DMaterial Material;
  std::array<TqeD3DLight, MaxDeviceLights> Lights{};
  std::array<bool, MaxDeviceLights> LightEnabled{};
  unsigned Texture0 = 0;  // a GL texture name; 0 for none
};

// The device settings of one render-state entry, applied to State; the projection
// entries take Projection (the matrix of the moment they were prepared).
void ApplyRenderStateSettings(TqeRenderState Entry, const TqeMatrix& Projection, TqeDeviceState& State);

}  // namespace ko
