#pragma once

/** Told by the effect routing window after it has been closed (hidden) or minimised. */
class MyZelListener
{
public:
    virtual ~MyZelListener() = default;
    /** The window's visibility may have changed: a control showing it should follow. */
    virtual void effectWindowsChange() = 0;
};
