import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { canFormat, menuEnablement, placeMenu, useContextMenuPosition, type Point } from './contextMenu';

describe('placeMenu', () => {
  it.each([
    [{ x: 1000, y: 50 }, { width: 220, height: 100 }, { width: 1100, height: 800 }, { x: 880, y: 50 }],
    [{ x: 10, y: 10 }, { width: 220, height: 100 }, { width: 1100, height: 800 }, { x: 10, y: 10 }],
    [{ x: 300, y: 500 }, { width: 220, height: 900 }, { width: 1100, height: 800 }, { x: 300, y: 0 }],
    [{ x: 50, y: 700 }, { width: 1200, height: 200 }, { width: 1100, height: 800 }, { x: 0, y: 600 }],
  ])('origin %j, menu %j, window %j -> %j', (origin, menu, viewport, expected) => {
    expect(placeMenu(origin, menu, viewport)).toEqual(expected);
  });
});

describe('menuEnablement', () => {
  it.each([
    [true, true, { cutCopyEnabled: true, formattingEnabled: false, listsEnabled: false }],
    [false, false, { cutCopyEnabled: false, formattingEnabled: false, listsEnabled: true }],
    [true, false, { cutCopyEnabled: true, formattingEnabled: true, listsEnabled: true }],
    [false, true, { cutCopyEnabled: false, formattingEnabled: false, listsEnabled: false }],
  ])('selection %s, code block %s', (hasSelection, isCodeBlock, expected) => {
    expect(menuEnablement({ hasSelection, isCodeBlock })).toEqual(expected);
    expect(canFormat({ hasSelection, isCodeBlock })).toBe(expected.formattingEnabled);
  });
});

function Menu(props: { origin: Point; onClose: () => void; onPick?: () => void; extra?: number }) {
  const { menuRef, className, style, runAndClose } = useContextMenuPosition(props.origin, props.onClose);
  return (
    <div ref={menuRef} style={style} className={className} role="menu">
      <button role="menuitem" onClick={() => runAndClose(props.onPick ?? (() => {}))}>
        Item
      </button>
      {Array.from({ length: props.extra ?? 0 }, (_, i) => (
        <button key={i} role="menuitem">
          Later {i}
        </button>
      ))}
    </div>
  );
}

describe('useContextMenuPosition', () => {
  beforeEach(() => {
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue({
      width: 220, height: 100, x: 0, y: 0, left: 0, top: 0, right: 220, bottom: 100, toJSON: () => ({}),
    });
    Object.assign(window, { innerWidth: 1100, innerHeight: 800 });
  });
  afterEach(() => {
    cleanup();
    vi.restoreAllMocks();
  });
  const menu = () => document.querySelector('.context-menu') as HTMLElement;

  it('measures and places the menu, visible once placed', () => {
    render(<Menu origin={{ x: 1000, y: 750 }} onClose={() => {}} />);
    expect(menu().style).toMatchObject({ position: 'fixed', left: '880px', top: '700px', visibility: 'visible' });
  });

  it('places it again when the window is resized', () => {
    render(<Menu origin={{ x: 1000, y: 10 }} onClose={() => {}} />);
    act(() => {
      Object.assign(window, { innerWidth: 900 });
      window.dispatchEvent(new Event('resize'));
    });
    expect(menu().style.left).toBe('680px');
  });

  it('is drawn on a panel, like every menu of the page', () => {
    render(<Menu origin={{ x: 10, y: 10 }} onClose={() => {}} />);
    expect(menu().classList).toContain('floating-panel');
  });

  it('places it again when items arriving later make it taller', () => {
    // 100 px per item: one at first, then nine more (suggestions answered after the menu showed).
    vi.mocked(HTMLElement.prototype.getBoundingClientRect).mockImplementation(function (this: HTMLElement) {
      const height = 100 * this.querySelectorAll('button').length;
      return { width: 220, height, x: 0, y: 0, left: 0, top: 0, right: 220, bottom: height, toJSON: () => ({}) };
    });
    const { rerender } = render(<Menu origin={{ x: 10, y: 500 }} onClose={() => {}} />);
    expect(menu().style.top).toBe('500px');
    rerender(<Menu origin={{ x: 10, y: 500 }} onClose={() => {}} extra={6} />);
    expect(menu().style.top).toBe('100px');
  });

  it('closes on a press outside (any button) or Escape, not on a press inside', () => {
    const onClose = vi.fn();
    render(<Menu origin={{ x: 10, y: 10 }} onClose={onClose} />);
    fireEvent.mouseDown(menu().querySelector('button')!);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.mouseDown(document.body, { button: 2 });
    expect(onClose).toHaveBeenCalledTimes(1);
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it('runs an item before closing, with the latest onClose', () => {
    const order: string[] = [];
    const { rerender } = render(<Menu origin={{ x: 10, y: 10 }} onClose={() => order.push('old close')} />);
    rerender(<Menu origin={{ x: 10, y: 10 }} onClose={() => order.push('close')} onPick={() => order.push('pick')} />);
    fireEvent.click(menu().querySelector('button')!);
    expect(order).toEqual(['pick', 'close']);
  });
});
