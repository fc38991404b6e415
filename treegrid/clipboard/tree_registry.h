// Live trees by number: how a data object names its tree without holding its address.
#pragma once

class TBaseLazyTree;

// Registers a tree for as long as the object lives and answers its number.
class TTreeRegistration
{
public:
    explicit TTreeRegistration(TBaseLazyTree* tree);
    ~TTreeRegistration();
    TTreeRegistration(const TTreeRegistration&) = delete;
    TTreeRegistration& operator=(const TTreeRegistration&) = delete;
    int Id() const { return FId; }

private:
    int FId;
};

// The live tree of a number, or nil.
TBaseLazyTree* FindRegisteredTree(int id);
