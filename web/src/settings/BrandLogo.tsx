// The program's logo: one picture for light palettes, one for dark; the style sheet shows one.

import { logoAlt } from './productInfo';

export function BrandLogo() {
  return (
    <>
      <img src="/branding/logo-light-theme.png" alt={logoAlt} className="settings-logo settings-logo-light" />
      <img src="/branding/logo-dark-theme.png" alt={logoAlt} className="settings-logo settings-logo-dark" />
    </>
  );
}
