// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/values/qe_bitmap.h"
#include "scene3d/core/values/qe_mesh.h"
#include "tests/scene3d/core/scene3d_test_setup.h"
#include "tests/support/fake_filter.h"
#include "tests/support/scene3d/recording_canvas_3d.h"
#include "vector/core/objects/object_stream.h"
#include "vector/core/streams/stream_binary.h"
#include "vector/core/streams/stream_text.h"

namespace ko {
namespace {

// The bitmap goes from zero width to 3x2. While it has no pixels, LockBits refuses and sets the
// pointer to null. After SetSize the pixels start at zero, and OnChange fires once for a write
// lock and its unlock.
TEST(TqeBitmap, SizesLocksAndChangeEvents) {
  TqeBitmap B(0, 5);
  EXPECT_EQ(B.GetWidth(), 0);
  EXPECT_EQ(B.GetBits(), nullptr);
  // Seeded with a non-null dummy so the test can see a failed LockBits overwrite it with null; the
  // dummy is never dereferenced.
  std::uint32_t* Bits = reinterpret_cast<std::uint32_t*>(1);
  EXPECT_FALSE(B.LockBits(Bits, true));
  EXPECT_EQ(Bits, nullptr);
  B.SetSize(3, 2);
  ASSERT_TRUE(B.LockBits(Bits, true));
  // Index 5 is the last pixel of the 3x2 bitmap (3 * 2 - 1), so the whole new pixel block starts
  // at zero.
  EXPECT_EQ(Bits[5], 0u) << "new pixels are transparent";
  int Changes = 0;
  B.OnChange = TkoNotifyEvent([&](TkoPersistent*) { ++Changes; });
  // Cleared first, so the later true reading can only come from the write unlock below.
  B.SetTextureChanged(false);
  Bits[0] = 0xFF102030u;
  B.UnlockBits();
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(B.GetTextureChanged());
  // A second unlock without a new write lock must not fire OnChange again.
  B.UnlockBits();
  EXPECT_EQ(Changes, 1) << "only a write lock reports a change";
}

// Assign copies in both directions between TqeBitmap and TkoBitmap, keeping the width and each
// 32-bit pixel value as it was.
TEST(TqeBitmap, SharesItsPixelLayoutWithTheTwoDimensionalBitmap) {
  TkoBitmap Source(2, 1);
  Source.GetBits()[0] = 0xFF0000FFu;
  Source.GetBits()[1] = 0x80400000u;
  TqeBitmap B;
  B.Assign(Source);
  ASSERT_EQ(B.GetWidth(), 2);
  EXPECT_EQ(B.GetBits()[1], 0x80400000u);
  TkoBitmap Back;
  Back.Assign(B);
  EXPECT_EQ(Back.GetWidth(), 2);
  EXPECT_EQ(Back.GetBits()[0], 0xFF0000FFu);
}

// A bitmap and the canvases that hold a texture for it are linked both ways. Resizing drops the
// handle on each registered canvas, and destroying the bitmap empties the canvas's texture list.
TEST(TqeBitmap, CanvasesDropTheirTexturesWhenPixelsAreReplacedOrTheBitmapGoes) {
  TqeRecordingCanvasScope Scope;
  TkoOwned<TqeRecordingCanvas> Canvas(new TqeRecordingCanvas(nullptr, 10, 10, false, TqeQuality::qeLowQuality));
  TkoOwned<TqeBitmap> B(new TqeBitmap(4, 4));
  // Registering the bitmap as a texture also adds the canvas to the bitmap's own canvas list, as
  // the size check shows.
  Canvas->UpdateBitmapHandle(B.get());
  ASSERT_EQ(B->GetCanvases().size(), 1u);
  EXPECT_EQ(Canvas->GetBitmapHandle(B.get()), B.get());
  // SetSize replaces the pixel storage, so the canvas's handle is dropped and the bitmap forgets
  // the canvas.
  B->SetSize(8, 8);
  EXPECT_TRUE(B->GetCanvases().empty());
  EXPECT_EQ(Canvas->GetBitmapHandle(B.get()), nullptr);
  // Registered again so that the destruction path can be checked as well.
  Canvas->UpdateBitmapHandle(B.get());
  B.reset();
  EXPECT_TRUE(Canvas->GetTextureBitmaps().empty());
  // Two destroy calls: one from the resize and one from the bitmap going away.
  EXPECT_EQ(Canvas->CallsStartingWith("DestroyBitmapHandle").size(), 2u);
}

// An empty bitmap writes no property. A 2x2 bitmap writes exactly one property through the fake
// filter and reads back pixel for pixel after a text stream round trip.
TEST(TqeBitmap, StreamsLosslesslyUnderPNGAndNotWhenEmpty) {
  TkoFakeFilterScope Codec;
  TqeBitmapObject Owner(nullptr);
  EXPECT_TRUE(WriteComponentRecord(Owner).Properties.empty()) << "an empty bitmap stores no picture";
  Owner.GetBitmap()->SetSize(2, 2);
  Owner.GetBitmap()->GetBits()[3] = 0xFFFFFFFFu;  // all others transparent
  const TkoStreamComponent Record = WriteComponentRecord(Owner);
  ASSERT_EQ(Record.Properties.size(), 1u);
  // The bitmap is stored under Bitmap.PNG, and the fake filter's log confirms that png was the
  // format asked for.
  EXPECT_EQ(Record.Properties[0].Name, "Bitmap.PNG");
  EXPECT_EQ(TkoFakeFilter::Log().Format, "png");
  TkoOwned<TqeBitmapObject> Read(new TqeBitmapObject(nullptr));
  // Round trip through the text stream form, read into a fresh object by the object reader.
  TkoObjectReader({}).ReadRoot(*Read, ReadTextComponentStream(WriteTextComponentStream(Record)));
  ASSERT_EQ(Read->GetBitmap()->GetWidth(), 2);
  // Pixel 3 is the only opaque one, so a width of 2 and a match here show that the pixel layout
  // survived.
  EXPECT_EQ(Read->GetBitmap()->GetBits()[3], 0xFFFFFFFFu);
}

// A bitmap object publishes its bitmap in a global registry under its component name, found
// without regard to case. Once ResourceName is set, it is published under that name instead.
// Freeing the object removes the entry.
TEST(TqeBitmapObject, PublishesItsBitmapByNameAndLastSetName) {
  TkoOwned<TkoComponent> Form(new TkoComponent(nullptr));
  auto* B = new TqeBitmapObject(Form.get());
  B->SetName("first");
  // FIRST finds the entry named first, so lookups ignore case.
  EXPECT_EQ(qeFindBitmapResource("FIRST"), B->GetBitmap());
  // Renaming moves the entry, and the old name no longer finds anything.
  B->SetName("second");
  EXPECT_EQ(qeFindBitmapResource("first"), nullptr);
  EXPECT_EQ(qeFindBitmapResource("second"), B->GetBitmap());
  B->SetResourceName("picture");
  EXPECT_EQ(qeFindBitmapResource("picture"), B->GetBitmap());
  B->SetResourceName("");
  EXPECT_EQ(qeFindBitmapResource("picture"), B->GetBitmap()) << "clearing ResourceName keeps the entry's name";
  // No entry answers to the empty name, even though the entry remains under picture.
  EXPECT_EQ(qeFindBitmapResource(""), nullptr);
  TqeMaterial M;
  // A material resolves its bitmap name through the same registry.
  M.SetBitmap("picture");
  EXPECT_EQ(M.ResolveBitmap(), B->GetBitmap());
  // The count is taken before freeing, so a drop of exactly one shows that a single entry goes.
  const int Count = qeBitmapResourceCount();
  TkoPersistent::Free(B);
  EXPECT_EQ(qeBitmapResourceCount(), Count - 1);
  EXPECT_EQ(qeFindBitmapResource("picture"), nullptr);
}

// --- mesh ---

void MakeTriangle(TqeMeshData& M) {
  // Three vertices of a unit right triangle in the Z = 0 plane; the last two arguments of each
  // repeat the corner's X and Y, and the others are zero.
  M.Vertices = {qeTexVertexNormal(0, 0, 0, 0, 0, 0, 0, 0), qeTexVertexNormal(1, 0, 0, 0, 0, 0, 1, 0),
                qeTexVertexNormal(0, 1, 0, 0, 0, 0, 0, 1)};
  M.Indices = {0, 1, 2};
}

// A component that owns a mesh, as shapes do.
class TMeshHolder : public TkoComponent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  // The mesh is created with the holder and owned by it, so GetMesh is non-null for the holder's
  // whole life.
  explicit TMeshHolder(TkoComponent* Owner) : TkoComponent(Owner), Mesh_(new TqeMeshData) {}
  TqeMeshData* GetMesh() const { return Mesh_.get(); }

 private:
  TkoOwned<TqeMeshData> Mesh_;
};
// Registers one streamed object property, Mesh, reached through GetMesh; streaming nests it as
// Mesh.Mesh, the holder's property followed by the mesh's own.
const TkoClassInfo TMeshHolder::ClassInfo =
    DefineClass<TMeshHolder, TkoComponent>("TMeshHolder", {ObjectProp("Mesh", &TMeshHolder::GetMesh)});

// Returns V's four bytes in host byte order, used to build damaged mesh byte strings by hand.
std::string Int32Bytes(std::int32_t V) {
  std::string S(4, '\0');
  std::memcpy(S.data(), &V, 4);
  return S;
}

TEST(TqeMeshData, MeshBytesRoundTripThroughBothStreamForms) {
  TqeMeshData M;
  MakeTriangle(M);
  const std::string Bytes = M.WriteMeshBytes();
  // Byte count for the triangle: a 4-byte vertex count, 32 bytes for each of 3 vertices, a 4-byte
  // index count and 2 bytes for each of 3 indices, 110 in all.
  EXPECT_EQ(Bytes.size(), 4 + 3 * 32 + 4 + 3 * 2u);
  std::vector<TkoStreamProperty> Out;
  // The mesh writes itself as a single binary property named Mesh.
  WriteObjectProperties(M, Out);
  ASSERT_EQ(Out.size(), 1u);
  EXPECT_EQ(Out[0].Name, "Mesh");
  // The same record is checked once for each stream form: false selects binary, true selects text.
  for (const bool Text : {false, true}) {
    TkoStreamComponent Record;
    Record.ClassName = "TqeMeshData";
    Record.Properties = Out;
    const TkoStreamComponent Back = Text ? ReadTextComponentStream(WriteTextComponentStream(Record))
                                         : ReadBinaryComponentStream(WriteBinaryComponentStream(Record));
    TqeMeshData Read;
    Read.ReadMeshBytes(Back.Properties[0].Value.Bytes);
    EXPECT_EQ(Read.Vertices, M.Vertices);
    EXPECT_EQ(Read.Indices, M.Indices);
  }
}

// Every damaged byte string, including a vertex count far too large to allocate, must throw
// EStreamError and leave the mesh it was read into still the three-vertex triangle.
TEST(TqeMeshData, DamagedMeshValuesAreRefusedAndChangeNothing) {
  // Thirty-two zero bytes, one vertex as the byte layout above sizes it.
  const std::string Vertex(32, '\0');
  const struct {
    const char* Why;
    std::string Bytes;
  } Cases[] = {
      {"empty", ""},
      {"negative vertex count", Int32Bytes(-1)},
      {"vertex count beyond the data", Int32Bytes(1000) + Vertex},
      {"huge vertex count", Int32Bytes(0x7FFFFFFF)},
      {"no index count", Int32Bytes(1) + Vertex},
      {"negative index count", Int32Bytes(1) + Vertex + Int32Bytes(-3)},
      {"index count beyond the data", Int32Bytes(1) + Vertex + Int32Bytes(3) + std::string(2, '\0')},
      {"index naming no vertex", Int32Bytes(1) + Vertex + Int32Bytes(1) + std::string("\x05\x00", 2)},
      {"trailing bytes", Int32Bytes(0) + Int32Bytes(0) + "x"},
  };
  // A fresh triangle for each case, so one case's outcome cannot carry into the next.
  for (const auto& C : Cases) {
    TqeMeshData M;
    MakeTriangle(M);
    EXPECT_THROW(M.ReadMeshBytes(C.Bytes), EStreamError) << C.Why;
    EXPECT_EQ(M.Vertices.size(), 3u) << C.Why;
    EXPECT_EQ(M.Indices.size(), 3u) << C.Why;
  }
}

// A valid mesh read through the object reader fills the holder. A damaged one reaches the reader's
// OnError with a message naming the property, and the holder's mesh stays empty.
TEST(TqeMeshData, DamagedMeshInAStreamIsReportedToTheReader) {
  TkoOwned<TMeshHolder> Holder(new TMeshHolder(nullptr));
  MakeTriangle(*Holder->GetMesh());
  TkoStreamComponent Record = WriteComponentRecord(*Holder);
  ASSERT_EQ(Record.Properties.size(), 1u);
  EXPECT_EQ(Record.Properties[0].Name, "Mesh.Mesh");
  TkoOwned<TMeshHolder> Read(new TMeshHolder(nullptr));
  TkoObjectReader({}).ReadRoot(*Read, ReadBinaryComponentStream(WriteBinaryComponentStream(Record)));
  EXPECT_EQ(Read->GetMesh()->Vertices.size(), 3u);
  // The value becomes a vertex count of 9 with no vertex data after it, which the byte reader
  // refuses.
  Record.Properties[0].Value = TkoStreamValue::Binary(Int32Bytes(9));
  TkoOwned<TMeshHolder> Damaged(new TMeshHolder(nullptr));
  std::string Reported;
  // The reader gets an error handler, so the stream error reaches the test as a message instead of
  // stopping ReadRoot.
  TkoObjectReader({.ClearNames = false,
                   .OnError =
                       [&](const std::string& Message) {
                         Reported = Message;
                         return true;
                       }})
      .ReadRoot(*Damaged, Record);
  EXPECT_NE(Reported.find("Mesh"), std::string::npos) << Reported;
  // The fresh holder started empty, and the refused read left it so.
  EXPECT_TRUE(Damaged->GetMesh()->Vertices.empty());
}

// The four text forms of a mesh round-trip, and malformed text is read as far as it converts.
TEST(TqeMeshData, TextFormsReadBackAndReadAsFarAsTheyConvert) {
  TqeMeshData M;
  MakeTriangle(M);
  // A nonzero normal, so that the normals text carries a value other than zero.
  M.Vertices[1].NZ = 0.5f;
  TqeMeshData Copy;
  Copy.SetPoints(M.GetPoints());
  Copy.SetNormals(M.GetNormals());
  Copy.SetTexCoordinates(M.GetTexCoordinates());
  Copy.SetTriangleIndices(M.GetTriangleIndices());
  EXPECT_EQ(Copy.Vertices, M.Vertices);
  EXPECT_EQ(Copy.Indices, M.Indices);
  // The index text ends in two blanks after the last index, and the round trip above reads that
  // form back unchanged.
  EXPECT_EQ(M.GetTriangleIndices(), "0 1 2  ");

  TqeMeshData T;
  // Six numbers make two vertices of three coordinates each.
  T.SetPoints("0 0 0 1 1 1");
  EXPECT_EQ(T.Vertices.size(), 2u);
  T.SetTriangleIndices("0 1 2");
  EXPECT_EQ(T.Indices, (std::vector<std::uint16_t>{0, 1, 2})) << "the last number counts without a blank after it";
  // 70000 does not fit in 16 bits and comes out as 70000 - 65536 = 4464; $10 is read as
  // hexadecimal, giving 16.
  T.SetTriangleIndices("70000 $10 ");
  EXPECT_EQ(T.Indices, (std::vector<std::uint16_t>{4464, 16}));
  // Traced: 1 starts vertex 0 and x ends it; 3, 4 and 5 make vertex 1; 6 starts vertex 2. Commas
  // split tokens like blanks do.
  T.SetPoints("1 x 3 4,5,6");
  ASSERT_EQ(T.Vertices.size(), 3u);
  EXPECT_EQ(T.Vertices[0].X, 1);
  EXPECT_EQ(T.Vertices[2].X, 6);
  EXPECT_EQ(T.Vertices[1].X, 3) << "a bad number ends its element; reading goes on with the next token";
  TqeMeshData Fewer;
  MakeTriangle(Fewer);
  // Three numbers make one normal, and the vertex array shrinks from three to one to match.
  Fewer.SetNormals("0 0 1  ");
  EXPECT_EQ(Fewer.Vertices.size(), 1u) << "normals set the number of vertices";
}

// On the triangle, CalcNormals gives each vertex the unit normal (0, 0, -1). A triangle holding an
// index past the vertex array is left out.
TEST(TqeMeshData, CalcNormalsSumsUnitFaceNormalsAndSkipsBadIndices) {
  TqeMeshData M;
  MakeTriangle(M);
  M.CalcNormals();
  for (const auto& V : M.Vertices) {
    EXPECT_FLOAT_EQ(V.NX, 0);
    EXPECT_FLOAT_EQ(V.NY, 0);
    EXPECT_FLOAT_EQ(V.NZ, -1);
  }
  M.Indices = {0, 1, 9, 2};
  // Index 9 names none of the three vertices, so IndicesInRange reports false.
  EXPECT_FALSE(M.IndicesInRange());
  M.CalcNormals();  // an index naming no vertex is skipped, never followed
  // Vertex 2 had NZ = -1 from the first call and now has 0. The normals start again from zero, the
  // only full triangle (0, 1, 9) is skipped, and the leftover index 2 forms no triangle.
  EXPECT_FLOAT_EQ(M.Vertices[2].NZ, 0);
}

}  // namespace
}  // namespace ko
