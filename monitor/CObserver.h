#pragma once

class CObservable;

// Receives the change signals of the subjects it is attached to. Implementations tell subjects
// apart by their dynamic type and ignore subjects they do not handle.
class CObserver {
public:
    virtual ~CObserver() = default;
    virtual void Update(CObservable* subject) = 0;
};
