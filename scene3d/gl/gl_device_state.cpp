// SPDX-License-Identifier: MIT
#include "scene3d/gl/gl_device_state.h"

namespace ko {

// Unpacks a colour whose top byte is alpha, then red, green and blue, each divided by 255;
// 0x80FF0000 gives R 1, G 0, B 0 and A 128/255, about 0.502.
TqeColorValue qeColorToColorValue(TqeColor Color) {
  return {static_cast<float>((Color >> 16) & 0xFF) / 255.f, static_cast<float>((Color >> 8) & 0xFF) / 255.f,
          static_cast<float>(Color & 0xFF) / 255.f, static_cast<float>(Color >> 24) / 255.f};
}

// Each entry sets only the fields it names and leaves the rest of State as it was. An entry the
// switch does not list changes nothing. The blend entries set the factors but leave
// ALPHABLENDENABLE alone.
void ApplyRenderStateSettings(TqeRenderState Entry, const TqeMatrix& Projection, TqeDeviceState& S) {
  using RS = TqeRenderState;
  switch (Entry) {
    // Both projection entries take the same prepared matrix. They also reset world and view to
    // identity, so later vertices are transformed by the projection alone until something else
    // sets those matrices.
    case RS::qeRsScreenProjection:
    case RS::qeRsCameraProjection:
      S.PROJECTION = Projection;
      S.WORLD = IdentityMatrix3D;
      S.VIEW = IdentityMatrix3D;
      break;
    case RS::qeRsLightingOn:
      S.LIGHTING = true;
      break;
    case RS::qeRsLightingOff:
      S.LIGHTING = false;
      break;
    // Turning the depth test on also resets the compare function to LESSEQUAL, whatever an earlier
    // state had put there.
    case RS::qeRsZTestOn:
      S.ZENABLE = true;
      S.ZFUNC = TqeD3DCmp::LESSEQUAL;
      break;
    case RS::qeRsZTestOff:
      S.ZENABLE = false;
      break;
    case RS::qeRsZWriteOn:
      S.ZWRITEENABLE = true;
      break;
    case RS::qeRsZWriteOff:
      S.ZWRITEENABLE = false;
      break;
    case RS::qeRsCullCCW:
      S.CULLMODE = TqeD3DCull::CCW;
      break;
    case RS::qeRsCullCW:
      S.CULLMODE = TqeD3DCull::CW;
      break;
    case RS::qeRsCullNone:
      S.CULLMODE = TqeD3DCull::NONE;
      break;
    // Additive blending weights the source by its alpha and adds the destination unchanged.
    case RS::qeRsBlendAdditive:
      S.SRCBLEND = TqeD3DBlend::SRCALPHA;
      S.DESTBLEND = TqeD3DBlend::ONE;
      break;
    case RS::qeRsBlendAlpha:
      S.SRCBLEND = TqeD3DBlend::SRCALPHA;
      S.DESTBLEND = TqeD3DBlend::INVSRCALPHA;
      break;
    // Only the minify and magnify filters become point sampling; the mip filter is set to LINEAR
    // here.
    case RS::qeRsFilterNearest:
      S.MIPFILTER = TqeD3DTextureFilter::LINEAR;
      S.MINFILTER = TqeD3DTextureFilter::POINT;
      S.MAGFILTER = TqeD3DTextureFilter::POINT;
      break;
    case RS::qeRsFilterLinear:
      S.MIPFILTER = S.MINFILTER = S.MAGFILTER = TqeD3DTextureFilter::LINEAR;
      break;
    // Argument 2 is the diffuse colour, so the texture is ignored; replace takes argument 1, the
    // texture alone.
    case RS::qeRsTextureOff:
      S.COLOROP = S.ALPHAOP = TqeD3DTextureOp::SELECTARG2;
      break;
    case RS::qeRsTextureReplace:
      S.COLOROP = S.ALPHAOP = TqeD3DTextureOp::SELECTARG1;
      break;
    case RS::qeRsTextureModulate:
      S.COLOROP = S.ALPHAOP = TqeD3DTextureOp::MODULATE;
      break;
    case RS::qeRsWireframe:
      S.FILLMODE = TqeD3DFill::WIREFRAME;
      break;
    case RS::qeRsSolid:
      S.FILLMODE = TqeD3DFill::SOLID;
      break;
    case RS::qeRsFlat:
      S.SHADEMODE = TqeD3DShade::FLAT;
      break;
    case RS::qeRsGouraud:
      S.SHADEMODE = TqeD3DShade::GOURAUD;
      break;
  }
}

}  // namespace ko
