// A picture or embedded object of an RTF stream as it is read: its kind, sizes and raw data.
#pragma once

#include <QBuffer>
#include <QByteArray>

enum TDVRTFPictureType {
    rtf_pict_EMF, rtf_pict_PNG, rtf_pict_JPEG, rtf_pict_MacPict, rtf_pict_PmMetafile, rtf_pict_WMF, rtf_pict_DIB, rtf_pict_DDB
};

struct TDVRTFPicture
{
    TDVRTFPictureType PicType = rtf_pict_EMF;
    int MetafileMapMode = 0;
    int PicW = 0, PicH = 0;
    int PicWGoalTw = 0, PicHGoalTw = 0;
    int PicScaleX = 100, PicScaleY = 100;
    int WBMWidthBytes = 0, WBMBitsPixel = 1, WBMPlanes = 1;
    bool MetafileWithBitmap = false;
    bool ShpPict = false;
    // The picture bytes; a bitmap leaves room for its 14-byte file header in front.
    QByteArray Data;
    int SuggestedWidth = 0, SuggestedHeight = 0;
};

enum TDVRTFObjectType { rtf_obj_Emb, rtf_obj_Link, rtf_obj_AutLink, rtf_obj_Sub, rtf_obj_Pub, rtf_obj_ICEmb, rtf_obj_HTML, rtf_obj_OCX };

struct TDVRTFObject
{
    TDVRTFObjectType ObjType = rtf_obj_Emb;
    QByteArray Data;
    int WidthTw = 0, HeightTw = 0;
};

enum TDVRTFSeqType { rtf_seqDecimal, rtf_seqLowerAlpha, rtf_seqUpperAlpha, rtf_seqLowerRoman, rtf_seqUpperRoman };
