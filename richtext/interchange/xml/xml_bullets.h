// The "bullets" section of document XML: the image lists that bullet items refer to by number, read from it, and collected from a document for writing it.
#pragma once

#include <utility>
#include <vector>

class TCustomDVData;
class TDVXMLInvalidPictures;
class TImageList;
class TXMLTag;

// The image lists of a "bullets" section in order (not owned: see DVSharedImageList).
class TImgListList
{
public:
    int Count() const { return int(FLists.size()); }
    // Raises EListError for an index outside the list.
    TImageList* Items(int Index) const;
    // Each "img" child (a bitmap in hexadecimal) and each "imgsource" child (a bitmap file named by
    // its text) becomes a list holding that bitmap (one that cannot be decoded: the invalid
    // picture of Pictures); other children are ignored.
    void LoadFromXML(const TXMLTag& Element, TDVXMLInvalidPictures& Pictures);

private:
    std::vector<TImageList*> FLists;
};

// The pictures of the bullets of a written range: each distinct (image list, image index) once,
// in the order they first appear.
class TBulletList
{
public:
    // Collects the bullets of items FirstItemNo..LastItemNo of Data, and of the documents inside them.
    void Collect(TCustomDVData& Data, int FirstItemNo, int LastItemNo);
    int Count() const { return int(FPairs.size()); }
    // The number a bullet with this picture is written with; -1 when it was not collected.
    int GetImgIndex(const TImageList* ImageList, int ImageIndex) const;
    // One child per picture: "img" with the bitmap in hexadecimal, or with SaveToFiles "imgsource"
    // naming a file "bulletN.bmp" written beside the document.
    void SaveToXML(TXMLTag& Element, bool SaveToFiles) const;

private:
    void Add(const TImageList* ImageList, int ImageIndex);
    std::vector<std::pair<const TImageList*, int>> FPairs;
};
