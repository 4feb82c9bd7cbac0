// Right-click menus drawn in the page: placement at the pointer, closing, and which editor items apply.

import { useCallback, useEffect, useLayoutEffect, useRef, useState, type CSSProperties, type RefObject } from 'react';

export interface Point {
  x: number;
  y: number;
}

export interface Size {
  width: number;
  height: number;
}

/** The menu at the pointer, pushed left or up just enough to fit, never past the left or top edge. */
export function placeMenu(origin: Point, menu: Size, viewport: Size): Point {
  return {
    x: Math.min(origin.x, Math.max(0, viewport.width - menu.width)),
    y: Math.min(origin.y, Math.max(0, viewport.height - menu.height)),
  };
}

function viewportSize(): Size {
  return { width: window.innerWidth, height: window.innerHeight };
}

export interface ContextMenuPosition {
  menuRef: RefObject<HTMLDivElement | null>;
  /** The classes of every menu of the page: its layout and the panel it is drawn on. */
  className: string;
  style: CSSProperties;
  runAndClose: (action: () => void) => void;
}

const menuClassName = 'context-menu floating-panel';

/**
 * Places a menu opened at `origin` and closes it on a press outside it or on Escape. The menu is
 * placed again whenever it renders with another size (items that arrive later, such as spelling
 * suggestions) and when the window is resized, so it always fits the window.
 * The latest `onClose` passed is the one called.
 */
export function useContextMenuPosition(origin: Point, onClose: () => void): ContextMenuPosition {
  const menuRef = useRef<HTMLDivElement | null>(null);
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;
  const [placed, setPlaced] = useState<Point | null>(null);
  const { x, y } = origin;

  const place = useCallback(() => {
    const el = menuRef.current;
    if (!el) return;
    const rect = el.getBoundingClientRect();
    const next = placeMenu({ x, y }, { width: rect.width, height: rect.height }, viewportSize());
    setPlaced((prev) => (prev && prev.x === next.x && prev.y === next.y ? prev : next));
  }, [x, y]);

  // After every render: the content may have changed the menu's size.
  useLayoutEffect(place);

  useEffect(() => {
    window.addEventListener('resize', place);
    return () => window.removeEventListener('resize', place);
  }, [place]);

  useEffect(() => {
    const onPress = (event: MouseEvent) => {
      const el = menuRef.current;
      if (el && event.target instanceof Node && el.contains(event.target)) return;
      onCloseRef.current();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onCloseRef.current();
    };
    window.addEventListener('mousedown', onPress, true);
    window.addEventListener('keydown', onKey, true);
    return () => {
      window.removeEventListener('mousedown', onPress, true);
      window.removeEventListener('keydown', onKey, true);
    };
  }, []);

  const runAndClose = useCallback((action: () => void) => {
    action();
    onCloseRef.current();
  }, []);

  const style: CSSProperties = {
    position: 'fixed',
    left: placed?.x ?? x,
    top: placed?.y ?? y,
    visibility: placed ? 'visible' : 'hidden',
  };
  return { menuRef, className: menuClassName, style, runAndClose };
}

export interface SelectionContext {
  hasSelection: boolean;
  isCodeBlock: boolean;
}

export interface MenuEnablement {
  cutCopyEnabled: boolean;
  formattingEnabled: boolean;
  listsEnabled: boolean;
}

/** Formatting applies to a selection outside a code block. */
export function canFormat({ hasSelection, isCodeBlock }: SelectionContext): boolean {
  return hasSelection && !isCodeBlock;
}

export function menuEnablement(context: SelectionContext): MenuEnablement {
  return {
    cutCopyEnabled: context.hasSelection,
    formattingEnabled: canFormat(context),
    listsEnabled: !context.isCodeBlock,
  };
}
