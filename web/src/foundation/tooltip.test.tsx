import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useState } from 'react';
import { placeTooltip, useTooltip } from './tooltip';

describe('placeTooltip', () => {
  const viewport = { width: 1000, height: 600 };
  it.each([
    ['hangs under the element', { left: 100, right: 200, top: 50, bottom: 70 }, { width: 120, height: 24 }, { x: 100, y: 76 }],
    ['flips above near the bottom edge', { left: 100, right: 200, top: 560, bottom: 580 }, { width: 120, height: 24 }, { x: 100, y: 530 }],
    ['sits 4 px from the top when neither fits', { left: 100, right: 200, top: 20, bottom: 580 }, { width: 120, height: 24 }, { x: 100, y: 4 }],
    ['is pushed left at the right edge', { left: 950, right: 990, top: 50, bottom: 70 }, { width: 120, height: 24 }, { x: 876, y: 76 }],
    ['starts at 4 when wider than the window', { left: 300, right: 400, top: 50, bottom: 70 }, { width: 995, height: 24 }, { x: 4, y: 76 }],
    ['stays below when exactly 4 px are left', { left: 0, right: 10, top: 550, bottom: 566 }, { width: 50, height: 24 }, { x: 4, y: 572 }],
  ])('%s', (_label, anchor, size, expected) => {
    expect(placeTooltip(anchor, size, viewport)).toEqual(expected);
  });
});

function Tabs() {
  const { hoverProps, tooltip } = useTooltip();
  return (
    <div>
      <button {...hoverProps('/home/u/notes.md')}>notes.md</button>
      <button {...hoverProps('')}>empty</button>
      {tooltip}
    </div>
  );
}

/** Tabs whose close button removes the tab, as the tab strip's does. */
function ClosableTabs() {
  const { hoverProps, tooltip } = useTooltip();
  const [open, setOpen] = useState(['a.md', 'b.md']);
  return (
    <div>
      {open.map((name) => (
        <button key={name} {...hoverProps(`Close ${name}`)} onClick={() => setOpen((o) => o.filter((n) => n !== name))}>
          {name}
        </button>
      ))}
      {tooltip}
    </div>
  );
}

describe('useTooltip', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
    vi.restoreAllMocks();
  });
  const tip = () => document.querySelector('[role=tooltip]') as HTMLElement | null;
  const button = (name: string) => [...document.querySelectorAll('button')].find((b) => b.textContent === name)!;

  it('shows the text after 500 ms, reading the element rectangle at that moment', () => {
    render(<Tabs />);
    const rect = vi.spyOn(button('notes.md'), 'getBoundingClientRect');
    fireEvent.pointerEnter(button('notes.md'));
    act(() => vi.advanceTimersByTime(499));
    expect(tip()).toBeNull();
    expect(rect).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1));
    expect(tip()?.textContent).toBe('/home/u/notes.md');
    expect(tip()?.className).toBe('tooltip floating-panel');
    expect(rect).toHaveBeenCalled();
  });

  it.each([
    ['shown', 600],
    ['scheduled', 300],
  ])('goes when its element leaves the page while %s', async (_state, hovered) => {
    render(<ClosableTabs />);
    fireEvent.pointerEnter(button('a.md'));
    act(() => vi.advanceTimersByTime(hovered));
    fireEvent.click(button('a.md'));
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1000);
    });
    expect(button('a.md')).toBeUndefined();
    expect(tip()).toBeNull();
  });

  it('shows nothing when the pointer leaves within 500 ms', () => {
    render(<Tabs />);
    fireEvent.pointerEnter(button('notes.md'));
    act(() => vi.advanceTimersByTime(300));
    fireEvent.pointerLeave(button('notes.md'));
    act(() => vi.advanceTimersByTime(1000));
    expect(tip()).toBeNull();
  });

  it('schedules nothing for empty text and cancels what was scheduled', () => {
    render(<Tabs />);
    fireEvent.pointerEnter(button('notes.md'));
    fireEvent.pointerEnter(button('empty'));
    act(() => vi.advanceTimersByTime(1000));
    expect(tip()).toBeNull();
  });

  it('follows keyboard focus and hides on blur', () => {
    render(<Tabs />);
    fireEvent.focus(button('notes.md'));
    act(() => vi.advanceTimersByTime(500));
    expect(tip()).not.toBeNull();
    fireEvent.blur(button('notes.md'));
    expect(tip()).toBeNull();
  });

  it.each([
    ['a scroll anywhere', () => fireEvent.scroll(document.body)],
    ['a resize', () => window.dispatchEvent(new Event('resize'))],
  ])('hides on %s', (_label, happen) => {
    render(<Tabs />);
    fireEvent.pointerEnter(button('notes.md'));
    act(() => vi.advanceTimersByTime(500));
    expect(tip()).not.toBeNull();
    act(() => happen());
    expect(tip()).toBeNull();
  });

  it('cancels a scheduled tooltip when the component goes away', () => {
    const { unmount } = render(<Tabs />);
    fireEvent.pointerEnter(button('notes.md'));
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});
